#include "platform/fake/fake_registry.h"

#include <algorithm>
#include <optional>

#include "platform/text.h"

namespace fake {

using platform::RootKey;
using platform::WithoutLeadingBackslash;

namespace {

// Registry names compare without case, as Windows lowers the letters of code page 1251.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return platform::Cp1251Lower(x) == platform::Cp1251Lower(y);
         });
}

bool Allows(std::uint32_t held, std::uint32_t needed) {
  return (held & needed) == needed;
}

// The components of a path below some key; false when it has an empty one. One
// trailing backslash is allowed, as the platform allows it.
bool Split(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  if (path.empty()) return true;
  std::string rest = path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
  std::size_t start = 0;
  while (true) {
    const auto slash = rest.find('\\', start);
    parts.push_back(rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (parts.back().empty()) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

struct FakeRegistry::Node {
  struct Value {
    std::string name;
    std::uint32_t type = 0;
    std::string data;
    bool enumerationFails = false;
    bool changes = false;  // ChangeBeforeRead is armed
    std::uint32_t changedType = 0;
    std::string changedData;
    bool inexactName = false;
    bool inexactData = false;
  };

  std::string name;
  std::string path;      // "\A\B" below its root; "" for a root
  std::string realName;  // "\REGISTRY\MACHINE\A"; "" for the merged classes root
  std::weak_ptr<Node> parent;
  std::vector<std::shared_ptr<Node>> children;
  std::vector<Value> values;
  std::uint32_t granted = reg::kAllAccess;
  bool enumerationFails = false;  // as a subkey of its parent
  bool deleted = false;
  bool inexactName = false;
  bool merged = false;  // the classes root over the user's and the machine's classes
  bool link = false;
  std::string target;  // a link's, by real name
  std::shared_ptr<Node> redirect;

  // The child of that name as the registry stores it; a child listed under a
  // stand-in for its name is found only when `standIns` is set.
  std::shared_ptr<Node> Child(const std::string& childName, bool standIns = false) const {
    for (const auto& child : children) {
      if ((standIns || !child->inexactName) && SameName(child->name, childName)) return child;
    }
    return nullptr;
  }

  // The value of exactly that name; failing that, one listed under it as a stand-in.
  Value* FindValue(const std::string& valueName) {
    if (Value* exact = ExactValue(valueName)) return exact;
    for (auto& value : values) {
      if (SameName(value.name, valueName)) return &value;
    }
    return nullptr;
  }

  Value* ExactValue(const std::string& valueName) {
    for (auto& value : values) {
      if (!value.inexactName && SameName(value.name, valueName)) return &value;
    }
    return nullptr;
  }

  // Whether the code page holds the name of this key and of every key above it.
  bool ExactPath() const {
    for (const Node* node = this; node; node = node->parent.lock().get()) {
      if (node->inexactName) return false;
    }
    return true;
  }
};

namespace {

// A string value's text as the platform reads it: measured, then read, so
// that a change armed by ChangeBeforeRead lands in between. `grown` is the
// error raised when the data outgrew its measure.
std::string ReadStringValue(FakeRegistry::Node::Value* value,
                            const std::string& name,
                            platform::RegistryError (*grown)(const std::string&)) {
  if (!value || value->data.empty()) return std::string();
  const std::size_t measured = value->data.size();
  if (value->changes) {
    value->changes = false;
    value->type = value->changedType;
    value->data = value->changedData;
  }
  if (value->data.size() > measured) throw grown(name);
  return platform::StringText(name, value->type, value->data);
}

}  // namespace

// One open registry key, counted while it lives.
class FakeRegistry::Handle {
 public:
  Handle() = default;
  Handle(FakeRegistry* registry, std::shared_ptr<Node> node, std::uint32_t access)
      : registry_(registry), node_(std::move(node)), access_(access) {
    ++registry_->openKeys_;
  }
  Handle(Handle&& other) noexcept { *this = std::move(other); }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      registry_ = other.registry_;
      node_ = std::move(other.node_);
      access_ = other.access_;
      other.registry_ = nullptr;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }

  void Reset() {
    if (registry_) --registry_->openKeys_;
    registry_ = nullptr;
    node_.reset();
  }

  explicit operator bool() const { return registry_ != nullptr; }
  const std::shared_ptr<Node>& node() const { return node_; }

  // The key, when it is still there and this handle holds `needed`.
  Node* Usable(std::uint32_t needed) const {
    if (!registry_ || node_->deleted || !Allows(access_, needed)) return nullptr;
    return node_.get();
  }

 private:
  FakeRegistry* registry_ = nullptr;
  std::shared_ptr<Node> node_;
  std::uint32_t access_ = 0;
};

class FakeRegistry::Key : public platform::RegistryKey {
 public:
  Key(FakeRegistry& registry, int object, RootKey root, std::uint32_t access, bool redirected)
      : registry_(registry), object_(object), root_(registry.Root(root)), access_(access), redirected_(redirected) {}

  bool OpenKeyReadOnly(const std::string& key) override { return OpenForReading(key, false); }

  bool OpenLinkTargetReadOnly(const std::string& key) override { return OpenForReading(key, true); }

  bool IsLink() override {
    Node* node = current_.Usable(0);
    return node && node->link;
  }

  std::optional<std::string> RealName() override {
    Node* node = current_.Usable(0);
    if (!node || node->merged || !node->ExactPath()) return std::nullopt;
    return node->realName;
  }

  bool OpenKey(const std::string& key) override {
    current_ = registry_.OpenHandle(object_, Base(key), WithoutLeadingBackslash(key), key, access_, false, redirected_);
    noKey_ = !current_ && registry_.opens.back().path == "?";
    return static_cast<bool>(current_);
  }

  bool LastOpenFoundNoKey() const override { return noKey_; }

  platform::KeyInfo GetKeyInfo() override {
    platform::KeyInfo info;
    if (Node* node = current_.Usable(reg::kQueryValue)) {
      info.subKeys = static_cast<unsigned>(registry_.Children(*node).size());
      info.values = static_cast<unsigned>(node->values.size());
    }
    return info;
  }

  bool HasSubKeys() override { return GetKeyInfo().subKeys > 0; }

  using platform::RegistryKey::GetKeyNames;

  void GetKeyNames(std::vector<std::string>& names, std::vector<bool>& exact) override {
    names.clear();
    exact.clear();
    const unsigned count = GetKeyInfo().subKeys;
    Node* node = current_.Usable(reg::kEnumerateSubKeys);
    const std::vector<std::shared_ptr<Node>> children = node ? registry_.Children(*node) : decltype(children)();
    for (unsigned i = 0; i < count; ++i) {
      const bool listed = node && !children[i]->enumerationFails;
      names.push_back(listed ? children[i]->name : std::string());
      exact.push_back(!listed || !children[i]->inexactName);
    }
  }

  void GetValueNames(std::vector<std::string>& names) override {
    names.clear();
    Node* node = current_.Usable(reg::kQueryValue);
    if (!node) return;
    for (const auto& value : node->values) names.push_back(value.enumerationFails ? std::string() : value.name);
  }

  // A name listed as shown answers for no value, as on the platform.
  platform::ValueType GetDataType(const std::string& name) override {
    Node* node = current_.Usable(reg::kQueryValue);
    const Node::Value* value = node ? node->ExactValue(name) : nullptr;
    return value ? platform::KindOf(value->type) : platform::ValueType::Missing;
  }

  std::string ReadString(const std::string& name) override {
    Node* node = current_.Usable(reg::kQueryValue);
    return ReadStringValue(node ? node->ExactValue(name) : nullptr, name, platform::CouldNotGetData);
  }

  std::optional<platform::ExactValue> ReadExactValue(const std::string& name) override {
    Node* node = current_.Usable(reg::kQueryValue);
    const Node::Value* value = node ? node->ExactValue(name) : nullptr;
    if (!value || value->inexactData) return std::nullopt;
    return platform::ExactValue{value->type, value->data};
  }

  // The empty string names the current key itself, which is refused as a missing key.
  bool DeleteKey(const std::string& key) override {
    return !WithoutLeadingBackslash(key).empty() && DeleteTree(Base(key), WithoutLeadingBackslash(key), key);
  }

  // Only the value of exactly that name: a stand-in name reaches no value.
  bool DeleteValue(const std::string& name) override {
    Node* node = current_.Usable(reg::kSetValue);
    if (!node) return false;
    const auto before = node->values.size();
    node->values.erase(std::remove_if(node->values.begin(), node->values.end(),
                                      [&](const Node::Value& v) { return !v.inexactName && SameName(v.name, name); }),
                       node->values.end());
    return node->values.size() != before;
  }

  // Each missing key is made below one that grants creating subkeys; links
  // on the way are followed and one at the end is opened as itself, as OpenKey opens it.
  bool CreateKey(const std::string& key) override {
    std::shared_ptr<Node> node = Base(key);
    current_.Reset();
    noKey_ = false;
    std::vector<std::string> parts;
    if (node->deleted || !Split(WithoutLeadingBackslash(key), parts)) node = nullptr;
    for (std::size_t i = 0; i < parts.size() && node; ++i) {
      std::shared_ptr<Node> child = registry_.Child(node, parts[i]);
      if (!child && !node->merged && !node->link && Allows(node->granted, reg::kCreateSubKey))
        child = AddChild(node, parts[i]);
      node = child ? registry_.Resolve(child, i + 1 < parts.size(), redirected_) : nullptr;
    }
    const bool succeeded = node && Allows(node->granted, access_);
    registry_.opens.push_back({object_, key, node ? node->path : "?", access_, succeeded});
    if (registry_.onOpen) registry_.onOpen(registry_.opens.back());
    if (succeeded) current_ = Handle(&registry_, node, access_);
    return succeeded;
  }

  bool WriteNewValue(const std::string& name, const platform::ExactValue& value) override {
    Node* node = current_.Usable(reg::kSetValue | reg::kQueryValue);
    if (!node || node->ExactValue(name)) return false;
    node->values.emplace_back();
    node->values.back().name = name;
    node->values.back().type = value.type;
    node->values.back().data = value.data;
    return true;
  }

 private:
  bool OpenForReading(const std::string& key, bool follow) {
    for (std::uint32_t access : {reg::kRead, reg::kReadFallback, reg::kQueryValue}) {
      Handle opened =
          registry_.OpenHandle(object_, Base(key), WithoutLeadingBackslash(key), key, access, follow, redirected_);
      if (opened) {
        current_ = std::move(opened);
        noKey_ = false;
        return true;
      }
    }
    noKey_ = registry_.opens.back().path == "?";
    return false;
  }

  // What a key string is opened below: the root for an absolute one, else the
  // current key when there is one.
  std::shared_ptr<Node> Base(const std::string& key) const {
    return !platform::IsAbsoluteKey(key) && current_ ? current_.node() : root_;
  }

  // A link is left with its parent: deleting it by name would delete its target.
  bool DeleteTree(const std::shared_ptr<Node>& base, const std::string& below, const std::string& asked) {
    if (Handle opened = registry_.OpenHandle(object_, base, below, asked, access_, false, redirected_)) {
      if (opened.node()->link) return false;
      const unsigned count =
          Usable(opened, reg::kQueryValue) ? static_cast<unsigned>(opened.node()->children.size()) : 0;
      for (unsigned i = count; i-- > 0;) {
        Node* node = opened.Usable(reg::kEnumerateSubKeys);
        if (!node || i >= node->children.size() || node->children[i]->enumerationFails) continue;
        const std::string child = node->children[i]->name;
        DeleteTree(opened.node(), child, child);
      }
    }
    return RemoveLeaf(base, below);
  }

  static bool Usable(const Handle& handle, std::uint32_t needed) { return handle.Usable(needed) != nullptr; }

  // The platform's key deletion: only a key without subkeys that grants DELETE.
  bool RemoveLeaf(const std::shared_ptr<Node>& base, const std::string& below) {
    std::vector<std::string> parts;
    if (base->deleted || !Split(below, parts) || parts.empty()) return false;
    std::shared_ptr<Node> target = base;
    for (std::size_t i = 0; i < parts.size() && target; ++i) {
      target = registry_.Child(target, parts[i]);
      if (target) target = registry_.Resolve(target, i + 1 < parts.size(), redirected_);
    }
    if (!target || target->link || !target->children.empty() || !Allows(target->granted, reg::kDelete)) return false;
    std::shared_ptr<Node> parent = target->parent.lock();
    if (!parent) return false;
    target->deleted = true;
    parent->children.erase(std::find(parent->children.begin(), parent->children.end(), target));
    return true;
  }

  FakeRegistry& registry_;
  int object_;
  std::shared_ptr<Node> root_;
  std::uint32_t access_;
  bool redirected_;  // redirections lead on, as in the 32-bit view
  Handle current_;
  bool noKey_ = false;  // the last open failed for want of a key
};

FakeRegistry::FakeRegistry() {
  for (auto& root : roots_) root = std::make_shared<Node>();
  Root(RootKey::LocalMachine)->realName = "\\REGISTRY\\MACHINE";
  Root(RootKey::CurrentUser)->realName = kUserHive;
  Root(RootKey::ClassesRoot)->realName = "\\REGISTRY\\MACHINE\\SOFTWARE\\Classes";
}

FakeRegistry::~FakeRegistry() = default;

std::shared_ptr<FakeRegistry::Node> FakeRegistry::Root(RootKey root) const {
  return roots_[static_cast<int>(root)];
}

// Set-up paths name keys as they are stored: no link or redirection is
// followed, and a name marked as a stand-in still finds its key.
std::shared_ptr<FakeRegistry::Node> FakeRegistry::Find(RootKey root, const std::string& path, bool make) const {
  std::vector<std::string> parts;
  if (!Split(WithoutLeadingBackslash(path), parts)) return nullptr;
  std::shared_ptr<Node> node = Root(root);
  if (node->merged) {
    const std::string below = WithoutLeadingBackslash(path);
    const std::string classes = "SOFTWARE\\Classes" + (below.empty() ? "" : "\\" + below);
    if (std::shared_ptr<Node> found = Find(RootKey::CurrentUser, classes, false)) return found;
    return Find(RootKey::LocalMachine, classes, make);
  }
  for (const std::string& part : parts) {
    std::shared_ptr<Node> child = node->Child(part, true);
    if (!child) {
      if (!make) return nullptr;
      child = AddChild(node, part);
    }
    node = child;
  }
  return node;
}

std::shared_ptr<FakeRegistry::Node> FakeRegistry::AddChild(const std::shared_ptr<Node>& parent,
                                                           const std::string& name) {
  auto child = std::make_shared<Node>();
  child->name = name;
  child->path = parent->path + "\\" + name;
  child->realName = parent->realName + "\\" + name;
  child->parent = parent;
  parent->children.push_back(child);
  return child;
}

std::shared_ptr<FakeRegistry::Node> FakeRegistry::Child(const std::shared_ptr<Node>& node,
                                                        const std::string& name) const {
  if (!node->merged) return node->Child(name);
  for (RootKey hive : {RootKey::CurrentUser, RootKey::LocalMachine}) {
    const std::shared_ptr<Node> classes = Find(hive, "SOFTWARE\\Classes", false);
    if (std::shared_ptr<Node> found = classes ? classes->Child(name) : nullptr) return found;
  }
  return nullptr;
}

std::vector<std::shared_ptr<FakeRegistry::Node>> FakeRegistry::Children(const Node& node) const {
  if (!node.merged) return node.children;
  std::vector<std::shared_ptr<Node>> children;
  const std::shared_ptr<Node> user = Find(RootKey::CurrentUser, "SOFTWARE\\Classes", false);
  const std::shared_ptr<Node> machine = Find(RootKey::LocalMachine, "SOFTWARE\\Classes", false);
  if (user) children = user->children;
  if (machine) {
    for (const auto& child : machine->children) {
      const bool hidden = std::any_of(children.begin(), children.end(),
                                      [&](const std::shared_ptr<Node>& c) { return SameName(c->name, child->name); });
      if (!hidden) children.push_back(child);
    }
  }
  return children;
}

std::shared_ptr<FakeRegistry::Node> FakeRegistry::ByRealName(const std::string& name) const {
  for (RootKey root : {RootKey::LocalMachine, RootKey::CurrentUser}) {
    const std::string& prefix = Root(root)->realName;
    if (name.size() < prefix.size() || !SameName(name.substr(0, prefix.size()), prefix)) continue;
    if (name.size() > prefix.size() && name[prefix.size()] != '\\') continue;
    return Find(root, name.substr(prefix.size()), false);
  }
  return nullptr;
}

std::shared_ptr<FakeRegistry::Node> FakeRegistry::Resolve(std::shared_ptr<Node> node,
                                                          bool follow,
                                                          bool redirected) const {
  for (int hops = 0; node && hops < 32; ++hops) {
    if (node->redirect && redirected) {
      node = node->redirect;
    } else if (node->link && follow) {
      node = ByRealName(node->target);
    } else {
      return node;
    }
  }
  return nullptr;
}

FakeRegistry::Handle FakeRegistry::OpenHandle(int object,
                                              const std::shared_ptr<Node>& base,
                                              const std::string& below,
                                              const std::string& asked,
                                              std::uint32_t access,
                                              bool follow,
                                              bool redirected) {
  std::shared_ptr<Node> node = base->deleted ? nullptr : base;
  std::vector<std::string> parts;
  if (!Split(below, parts)) node = nullptr;
  for (std::size_t i = 0; i < parts.size() && node; ++i) {
    node = Child(node, parts[i]);
    // Links on the way are followed; one at the end only when asked.
    if (node) node = Resolve(node, follow || i + 1 < parts.size(), redirected);
  }
  const bool succeeded = node && Allows(node->granted, access);
  opens.push_back({object, asked, node ? node->path : "?", access, succeeded});
  if (onOpen) onOpen(opens.back());
  return succeeded ? Handle(this, node, access) : Handle();
}

void FakeRegistry::AddKey(RootKey root, const std::string& path) {
  Find(root, path, true);
}

void FakeRegistry::MergeClassesRoot() {
  mergedClasses_ = true;
  std::shared_ptr<Node> root = Root(RootKey::ClassesRoot);
  root->merged = true;
  root->realName.clear();
  root->children.clear();
}

void FakeRegistry::MakeLink(RootKey root, const std::string& path, const std::string& target) {
  std::shared_ptr<Node> node = Find(root, path, true);
  node->children.clear();
  node->link = true;
  node->target = target;
  SetValue(root, path, "SymbolicLinkValue", platform::kRegLink, target);
}

void FakeRegistry::Redirect(RootKey root, const std::string& path, const std::string& to) {
  Find(root, path, true)->redirect = Find(root, to, true);
}

void FakeRegistry::MarkNameInexact(RootKey root, const std::string& path) {
  Find(root, path, true)->inexactName = true;
}

void FakeRegistry::MarkValueNameInexact(RootKey root, const std::string& path, const std::string& name) {
  if (Node::Value* value = Find(root, path, true)->FindValue(name)) value->inexactName = true;
}

void FakeRegistry::MarkValueDataInexact(RootKey root, const std::string& path, const std::string& name) {
  if (Node::Value* value = Find(root, path, true)->FindValue(name)) value->inexactData = true;
}

void FakeRegistry::SetValue(RootKey root,
                            const std::string& path,
                            const std::string& name,
                            std::uint32_t type,
                            const std::string& data) {
  std::shared_ptr<Node> node = Find(root, path, true);
  Node::Value* value = node->FindValue(name);
  if (!value) {
    node->values.emplace_back();
    value = &node->values.back();
    value->name = name;
  }
  value->type = type;
  value->data = data;
}

void FakeRegistry::SetString(RootKey root, const std::string& path, const std::string& name, const std::string& text) {
  SetValue(root, path, name, platform::kRegSz, text + std::string(1, '\0'));
}

void FakeRegistry::SetExpandString(RootKey root,
                                   const std::string& path,
                                   const std::string& name,
                                   const std::string& text) {
  SetValue(root, path, name, platform::kRegExpandSz, text + std::string(1, '\0'));
}

void FakeRegistry::SetDword(RootKey root, const std::string& path, const std::string& name, std::uint32_t value) {
  SetValue(root, path, name, platform::kRegDword, platform::DwordData(value));
}

void FakeRegistry::SetGrantedAccess(RootKey root, const std::string& path, std::uint32_t rights) {
  Find(root, path, true)->granted = rights;
}

void FakeRegistry::FailKeyEnumeration(RootKey root, const std::string& path, const std::string& subkey) {
  Find(root, WithoutLeadingBackslash(path) + "\\" + subkey, true)->enumerationFails = true;
}

void FakeRegistry::FailValueEnumeration(RootKey root, const std::string& path, const std::string& value) {
  std::shared_ptr<Node> node = Find(root, path, true);
  if (Node::Value* v = node->FindValue(value)) v->enumerationFails = true;
}

void FakeRegistry::ChangeBeforeRead(RootKey root,
                                    const std::string& path,
                                    const std::string& name,
                                    std::uint32_t type,
                                    const std::string& data) {
  std::shared_ptr<Node> node = Find(root, path, true);
  if (Node::Value* v = node->FindValue(name)) {
    v->changes = true;
    v->changedType = type;
    v->changedData = data;
  }
}

bool FakeRegistry::KeyExists(RootKey root, const std::string& path) const {
  return Find(root, path, false) != nullptr;
}

bool FakeRegistry::ValueExists(RootKey root, const std::string& path, const std::string& name) const {
  std::shared_ptr<Node> node = Find(root, path, false);
  return node && node->FindValue(name) != nullptr;
}

std::vector<std::string> FakeRegistry::SubkeyNames(RootKey root, const std::string& path) const {
  std::vector<std::string> names;
  if (std::shared_ptr<Node> node = Find(root, path, false)) {
    for (const auto& child : Children(*node)) names.push_back(child->name);
  }
  return names;
}

std::vector<std::string> FakeRegistry::ValueNames(RootKey root, const std::string& path) const {
  std::vector<std::string> names;
  if (std::shared_ptr<Node> node = Find(root, path, false)) {
    for (const auto& value : node->values) names.push_back(value.name);
  }
  return names;
}

int FakeRegistry::OpenKeyCount() const {
  return openKeys_;
}

std::unique_ptr<platform::RegistryKey> FakeRegistry::Make(RootKey root, platform::RegistryAccess access) {
  const std::uint32_t rights = access == platform::RegistryAccess::Read ? reg::kRead : reg::kAllAccess;
  return std::make_unique<Key>(*this, ++objects_, root, rights, access != platform::RegistryAccess::WriteBack);
}

template <class Read>
auto FakeRegistryValues::WithValue(RootKey root, const std::string& path, const std::string& name, Read read) {
  FakeRegistry::Handle opened =
      registry_.OpenHandle(0, registry_.Root(root), WithoutLeadingBackslash(path), path, reg::kQueryValue, true);
  FakeRegistry::Node* node = opened.Usable(reg::kQueryValue);
  return read(node ? node->FindValue(name) : nullptr);
}

bool FakeRegistryValues::KeyExists(RootKey root, const std::string& path) {
  FakeRegistry::Handle opened =
      registry_.OpenHandle(0, registry_.Root(root), WithoutLeadingBackslash(path), path, reg::kQueryValue, true);
  return opened.Usable(reg::kQueryValue) != nullptr;
}

bool FakeRegistryValues::ValueExists(RootKey root, const std::string& path, const std::string& name) {
  return WithValue(root, path, name, [](const FakeRegistry::Node::Value* value) { return value != nullptr; });
}

platform::ValueType FakeRegistryValues::GetDataType(RootKey root, const std::string& path, const std::string& name) {
  return WithValue(root, path, name, [](const FakeRegistry::Node::Value* value) {
    return value ? platform::KindOf(value->type) : platform::ValueType::Missing;
  });
}

std::string FakeRegistryValues::ReadString(RootKey root, const std::string& path, const std::string& name) {
  return WithValue(root, path, name, [&](FakeRegistry::Node::Value* value) {
    return ReadStringValue(value, name, platform::FailedToGetData);
  });
}

// The platform reads into a four-byte buffer: longer data fails whatever its
// type, and the type is looked at only once the data fitted.
std::uint32_t FakeRegistryValues::ReadInteger(RootKey root, const std::string& path, const std::string& name) {
  return WithValue(root, path, name, [&](const FakeRegistry::Node::Value* value) {
    if (!value) throw platform::FailedToGetData(name);
    return platform::IntegerData(name, value->type, value->data);
  });
}

}  // namespace fake
