#include "platform/win32/registry_win.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/shared_key_cache.h"
#include "platform/win32/key_name_win.h"
#include "platform/win32/presence_win.h"
#include "platform/win32/registry_calls_win.h"
#include "platform/win32/system_function_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"

namespace platform {
namespace {

// `noKey`, when given, tells whether a failed open found no key there.
UniqueKey Open(HKEY base, const std::wstring& below, REGSAM access, DWORD options = 0, bool* noKey = nullptr) {
  UniqueKey key;
  const LONG status = ::RegOpenKeyExW(base, below.c_str(), options, access, key.receive());
  if (status != ERROR_SUCCESS) key.forget();
  if (noKey) *noKey = status != ERROR_SUCCESS && PresenceAfterFailure(static_cast<DWORD>(status)) == Presence::Missing;
  return key;
}

UniqueKey Open(HKEY base, const std::string& below, REGSAM access, DWORD options = 0, bool* noKey = nullptr) {
  return Open(base, Wide(below), access, options, noKey);
}

struct Counts {
  DWORD subKeys = 0;
  DWORD maxSubKeyLength = 0;
  DWORD values = 0;
  DWORD maxValueNameLength = 0;
  DWORD maxValueDataLength = 0;
  // Whether the key is a link, once its values have been listed.
  std::optional<bool> link;
};

bool QueryCounts(HKEY key, Counts& counts) {
  if (!key) return false;
  return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &counts.subKeys, &counts.maxSubKeyLength, nullptr,
                            &counts.values, &counts.maxValueNameLength, &counts.maxValueDataLength, nullptr,
                            nullptr) == ERROR_SUCCESS;
}

using KeyCache = SharedKeyCache<HKEY, Counts, CloseWith<KeyHandleTraits>>;

// Under Wine every registry call is a round trip to the server, and the scan
// opens each key up to three times (its check by path, its walk by name, the
// walk's return by path): the access objects of one thread share their open
// keys. They own the cache together, so nothing is left open once the last of
// them is gone; the thread finds it through `threadKeys` meanwhile.
struct ThreadKeys : std::enable_shared_from_this<ThreadKeys> {
  ThreadKeys() = default;
  ~ThreadKeys();
  ThreadKeys(const ThreadKeys&) = delete;
  ThreadKeys& operator=(const ThreadKeys&) = delete;

  KeyCache keys;
};

// The calling thread's cache while an access object of it lives; not an owner.
thread_local ThreadKeys* threadKeys = nullptr;

ThreadKeys::~ThreadKeys() {
  if (threadKeys == this) threadKeys = nullptr;
}

std::shared_ptr<ThreadKeys> ShareThreadKeys() {
  if (threadKeys) return threadKeys->shared_from_this();
  std::shared_ptr<ThreadKeys> keys = std::make_shared<ThreadKeys>();
  threadKeys = keys.get();
  return keys;
}

// A value as GetValueNames listed it, with its type and data read in the same
// call, the data as ShownData gives it. A name Windows-1251 cannot hold is
// listed as shown and answers for no value.
struct ListedValue {
  std::string name;
  bool exact = true;
  DWORD type = 0;
  std::string data;
};

// All of a value's data as the registry holds it; false when it is missing or
// changes size while it is read.
bool QueryWhole(HKEY key, const std::wstring& name, DWORD& type, std::string& data) {
  const std::optional<DWORD> size = MeasureValue(key, name);
  if (!size) return false;
  data.assign(*size, '\0');
  return ReadMeasured(key, name, type, data) == ERROR_SUCCESS && data.size() == *size;
}

using RegDeleteKeyExWFn = LONG(WINAPI*)(HKEY, const wchar_t*, REGSAM, DWORD);

// RegDeleteKeyW deletes in a 32-bit program's own view; a key of the 64-bit
// view goes through RegDeleteKeyExW, which only the systems that have views have.
LONG DeleteKeyIn(HKEY base, const std::wstring& below, REGSAM view) {
  static const auto deleteInView = LoadedSystemFunction<RegDeleteKeyExWFn>(L"advapi32.dll", "RegDeleteKeyExW");
  if (view != 0 && deleteInView) return deleteInView(base, below.c_str(), view, 0);
  return ::RegDeleteKeyW(base, below.c_str());
}

// Deletes `below` of `base` after its subkeys, from the last index down, each
// the same way; a subkey whose name cannot be read, or that Windows-1251
// cannot hold, is left (and with it its parent). Every key is opened as
// itself: a registry link is left with its parent, since deleting it by name
// would delete the key it leads to.
bool DeleteTree(HKEY base, const std::wstring& below, REGSAM access) {
  if (UniqueKey opened = Open(base, below, access, REG_OPTION_OPEN_LINK)) {
    if (IsLinkKey(opened.get())) return false;
    Counts counts;
    if (QueryCounts(opened.get(), counts)) {
      std::vector<wchar_t> name(counts.maxSubKeyLength + 1);
      for (DWORD i = counts.subKeys; i-- > 0;) {
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumKeyExW(opened.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
                ERROR_SUCCESS &&
            ExactText(name.data(), length)) {
          DeleteTree(opened.get(), std::wstring(name.data(), length), access);
        }
      }
    }
  }
  return DeleteKeyIn(base, below, access & KEY_WOW64_64KEY) == ERROR_SUCCESS;
}

class Win32RegistryKey : public RegistryKey {
 public:
  // `view` is 0 (the program's own view) or KEY_WOW64_64KEY, which `access` includes.
  Win32RegistryKey(HKEY root, REGSAM access, REGSAM view)
      : root_(root), access_(access), view_(view), thread_(ShareThreadKeys()) {}
  ~Win32RegistryKey() override { MakeCurrent(nullptr); }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  bool OpenKeyReadOnly(const std::string& key) override { return OpenShared(key, false); }

  bool OpenLinkTargetReadOnly(const std::string& key) override { return OpenShared(key, true); }

  // Opened with the object's own access, so never shared.
  bool OpenKey(const std::string& key) override {
    UniqueKey opened = Open(Base(key), WithoutLeadingBackslash(key), access_, REG_OPTION_OPEN_LINK, &noKey_);
    const bool succeeded = static_cast<bool>(opened);
    MakeCurrent(succeeded ? thread_->keys.Add(root_, std::string(), false, opened.release()) : nullptr);
    return succeeded;
  }

  bool LastOpenFoundNoKey() const override { return noKey_; }

  bool IsLink() override {
    Counts* counts = CurrentCounts();
    // A link holds its target and nothing below it.
    if (!counts || counts->subKeys > 0 || counts->values == 0) return false;
    if (!counts->link) counts->link = IsLinkKey(Current());
    return *counts->link;
  }

  std::optional<std::string> RealName() override {
    if (!current_) return std::nullopt;
    const std::optional<std::wstring> name = KeyNameOf(Current());
    if (!name) return std::nullopt;
    return ExactText(*name);
  }

  KeyInfo GetKeyInfo() override {
    const Counts* counts = CurrentCounts();
    if (!counts) return KeyInfo();
    return KeyInfo{counts->subKeys, counts->values};
  }

  bool HasSubKeys() override { return GetKeyInfo().subKeys > 0; }

  using RegistryKey::GetKeyNames;

  // A name Windows-1251 cannot hold is given as shown and marked.
  void GetKeyNames(std::vector<std::string>& names, std::vector<bool>& exact) override {
    names.clear();
    exact.clear();
    const Counts* counts = CurrentCounts();
    if (!counts) return;
    std::vector<wchar_t> name(counts->maxSubKeyLength + 1);
    for (DWORD i = 0; i < counts->subKeys; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      if (::RegEnumKeyExW(Current(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        names.emplace_back();
        exact.push_back(true);
        continue;
      }
      std::optional<std::string> text = ExactText(name.data(), length);
      exact.push_back(text.has_value());
      names.push_back(text ? std::move(*text) : ShownText(name.data(), length));
    }
  }

  // Each value's type and data come with its name, in one call, and answer
  // GetDataType and ReadString until another key becomes current.
  void GetValueNames(std::vector<std::string>& names) override {
    names.clear();
    listed_.clear();
    Counts* counts = CurrentCounts();
    if (!counts) return;
    std::vector<wchar_t> name(counts->maxValueNameLength + 1);
    std::vector<char> data(std::max<DWORD>(counts->maxValueDataLength, 1));
    bool linkValue = false;
    bool allListed = true;
    for (DWORD i = 0; i < counts->values; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      DWORD type = 0;
      DWORD size = static_cast<DWORD>(data.size());
      const LONG status = ::RegEnumValueW(Current(), i, name.data(), &length, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &size);
      if (status == ERROR_SUCCESS) {
        ListedValue value = Named(name.data(), length);
        value.type = type;
        value.data = ShownData(type, std::string(data.data(), size));
        names.push_back(value.name);
        listed_.push_back(std::move(value));
        linkValue = linkValue || type == REG_LINK;
        continue;
      }
      // Typically data that grew since the count was taken: the name alone,
      // and the value is asked of the registry when it is read.
      allListed = false;
      length = static_cast<DWORD>(name.size());
      const bool named =
          ::RegEnumValueW(Current(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      names.push_back(named ? Named(name.data(), length).name : std::string());
    }
    // Listing every value tells whether the key is a link, which the walk asks
    // next. Which name is the link's the registry says itself, comparing
    // names its own way.
    if (linkValue && counts->subKeys == 0) {
      counts->link = IsLinkKey(Current());
    } else if (allListed || counts->subKeys > 0) {
      counts->link = false;
    }
  }

  ValueType GetDataType(const std::string& name) override {
    if (const ListedValue* value = Listed(name)) return KindOf(value->type);
    DWORD type = 0;
    if (!Current() ||
        ::RegQueryValueExW(Current(), Wide(name).c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
      return ValueType::Missing;
    }
    return KindOf(type);
  }

  std::string ReadString(const std::string& name) override {
    if (const ListedValue* value = Listed(name)) return StringData(name, value->type, value->data);
    const std::wstring wideName = Wide(name);
    const std::optional<DWORD> size = Current() ? MeasureValue(Current(), wideName) : std::nullopt;
    if (!size || *size == 0) return std::string();
    // The value may change after it was measured: grown data no longer fits,
    // and either that or a changed type is an error, never a truncated text.
    std::string data(*size, '\0');
    DWORD type = 0;
    if (ReadMeasured(Current(), wideName, type, data) != ERROR_SUCCESS) throw CouldNotGetData(name);
    return StringData(name, type, ShownData(type, data));
  }

  // A name converts to UTF-16 exactly, so it reaches the value of exactly that
  // name; one that a value Windows-1251 cannot hold is also listed as is
  // ambiguous and reaches none.
  std::optional<ExactValue> ReadExactValue(const std::string& name) override {
    if (!Current()) return std::nullopt;
    for (const ListedValue& value : listed_) {
      if (!value.exact && value.name == name) return std::nullopt;
    }
    DWORD type = 0;
    std::string data;
    if (!QueryWhole(Current(), Wide(name), type, data)) return std::nullopt;
    std::optional<std::string> exact = ExactData(type, data);
    if (!exact) return std::nullopt;
    return ExactValue{type, std::move(*exact)};
  }

  // The empty key string names the base key itself, which the platform would
  // delete; no caller means that, so it is refused as the missing key it names.
  bool DeleteKey(const std::string& key) override {
    const std::string below = WithoutLeadingBackslash(key);
    const bool deleted = !below.empty() && DeleteTree(Base(key), Wide(below), access_);
    Changed();
    return deleted;
  }

  bool DeleteValue(const std::string& name) override {
    const bool deleted = Current() && ::RegDeleteValueW(Current(), Wide(name).c_str()) == ERROR_SUCCESS;
    Changed();
    return deleted;
  }

  // A key is made only where the open found none, so that a link there is
  // opened as itself, as OpenKey opens it, and never followed by the create.
  bool CreateKey(const std::string& key) override {
    const std::wstring below = Wide(WithoutLeadingBackslash(key));
    HKEY base = Base(key);
    UniqueKey opened = Open(base, below, access_, REG_OPTION_OPEN_LINK, &noKey_);
    if (!opened && noKey_ &&
        ::RegCreateKeyExW(base, below.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, opened.receive(),
                          nullptr) != ERROR_SUCCESS) {
      opened.forget();
    }
    noKey_ = false;
    const bool succeeded = static_cast<bool>(opened);
    MakeCurrent(succeeded ? thread_->keys.Add(root_, std::string(), false, opened.release()) : nullptr);
    Changed();
    return succeeded;
  }

  // The registry has no call that writes only a new value: the value is
  // looked for just before it is written.
  bool WriteNewValue(const std::string& name, const ExactValue& value) override {
    if (!Current()) return false;
    const std::wstring wideName = Wide(name);
    if (::RegQueryValueExW(Current(), wideName.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND)
      return false;
    std::string bytes;
    if (IsWideTextType(value.type)) {
      for (wchar_t unit : Wide(value.data)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
      }
    } else {
      bytes = value.data;
    }
    const DWORD size = static_cast<DWORD>(bytes.size());
    // RegSetValueExW counts a NUL its caller seems to have forgotten: a text
    // whose last character is not NUL and that a NUL follows in memory. A
    // character that is not NUL after the data keeps the data as given.
    bytes += "xx";
    const LONG status =
        ::RegSetValueExW(Current(), wideName.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(bytes.data()), size);
    Changed();
    return status == ERROR_SUCCESS;
  }

 private:
  // A read-only open, shared with the thread's other access objects. A key
  // not open yet is opened from the nearest open key above it that stands for
  // its own path, as a walk opens a child from its parent, rather than from
  // the root through every component again.
  bool OpenShared(const std::string& key, bool follow) {
    const DWORD options = follow ? 0 : REG_OPTION_OPEN_LINK;
    if (view_ != 0) return OpenInView(key, options);
    const std::optional<std::string> path = SharedKeyPath(CurrentPath(), key);
    if (path) {
      if (KeyCache::Entry* shared = thread_->keys.Take(root_, *path, follow)) {
        noKey_ = false;
        MakeCurrent(shared);
        return true;
      }
    }
    HKEY base = Base(key);
    std::string below = WithoutLeadingBackslash(key);
    if (path) {
      if (const KeyCache::Entry* above = thread_->keys.BaseAbove(root_, *path)) {
        base = above->handle;
        below = above->path.empty() ? *path : path->substr(above->path.size() + 1);
      } else {
        base = root_;
        below = *path;
      }
    }
    // A registry link is read as the key it is unless asked otherwise: one
    // that leads back to an ancestor would make a walk recurse without end.
    for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE),
                          REGSAM(KEY_QUERY_VALUE)}) {
      if (UniqueKey opened = Open(base, below, access, options, &noKey_)) {
        KeyCache::Entry* entry =
            thread_->keys.Add(root_, path.value_or(std::string()), path.has_value(), opened.release(), follow);
        entry->base = follow;
        MakeCurrent(entry);
        return true;
      }
    }
    return false;
  }

  // The thread's shared keys are all of its own view: a key of another view
  // is opened for this object alone.
  bool OpenInView(const std::string& key, DWORD options) {
    for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE),
                          REGSAM(KEY_QUERY_VALUE)}) {
      if (UniqueKey opened = Open(Base(key), WithoutLeadingBackslash(key), access | view_, options, &noKey_)) {
        MakeCurrent(thread_->keys.Add(root_, std::string(), false, opened.release()));
        return true;
      }
    }
    return false;
  }

  HKEY Current() const { return current_ ? current_->handle : nullptr; }

  // Where the current key is, when later opens may be told from it.
  std::optional<std::string> CurrentPath() const {
    if (!current_) return std::string();
    if (!current_->served) return std::nullopt;
    return current_->path;
  }

  // A key with subkeys is no link, so what lies below its path lies below it.
  Counts* CurrentCounts() {
    if (!current_) return nullptr;
    if (!current_->info) {
      Counts counts;
      if (!QueryCounts(current_->handle, counts)) return nullptr;
      current_->info = counts;
      if (counts.subKeys > 0) current_->base = true;
    }
    return &*current_->info;
  }

  const ListedValue* Listed(const std::string& name) const {
    for (const ListedValue& value : listed_) {
      if (value.exact && value.name == name) return &value;
    }
    return nullptr;
  }

  static ListedValue Named(const wchar_t* name, std::size_t length) {
    ListedValue value;
    std::optional<std::string> text = ExactText(name, length);
    value.exact = text.has_value();
    value.name = text ? std::move(*text) : ShownText(name, length);
    return value;
  }

  // The previous current key is given back after the new one is held.
  void MakeCurrent(KeyCache::Entry* entry) {
    KeyCache::Entry* previous = current_;
    current_ = entry;
    listed_.clear();
    if (previous) thread_->keys.Give(previous);
  }

  void Changed() {
    listed_.clear();
    thread_->keys.ForgetAll();
  }

  // An absolute key string is opened below the root, any other below the
  // current key when there is one.
  HKEY Base(const std::string& key) const { return !IsAbsoluteKey(key) && current_ ? current_->handle : root_; }

  HKEY root_;
  REGSAM access_;
  REGSAM view_;
  const std::shared_ptr<ThreadKeys> thread_;
  KeyCache::Entry* current_ = nullptr;
  std::vector<ListedValue> listed_;
  bool noKey_ = false;  // the last open failed for want of a key
};

}  // namespace

// KEY_WOW64_64KEY: 32-bit Windows ignores it, and 64-bit Windows then names
// every key by its path, Wow6432Node included, as the key's real name does.
std::unique_ptr<RegistryKey> Win32Registry::Make(RootKey root, RegistryAccess access) {
  switch (access) {
    case RegistryAccess::Read: return std::make_unique<Win32RegistryKey>(RootHandle(root), KEY_READ, 0);
    case RegistryAccess::All: return std::make_unique<Win32RegistryKey>(RootHandle(root), KEY_ALL_ACCESS, 0);
    case RegistryAccess::WriteBack: break;
  }
  return std::make_unique<Win32RegistryKey>(RootHandle(root), KEY_ALL_ACCESS | KEY_WOW64_64KEY, KEY_WOW64_64KEY);
}

}  // namespace platform
