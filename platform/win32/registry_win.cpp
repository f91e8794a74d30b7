#include "platform/win32/registry_win.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/shared_key_cache.h"
#include "platform/win32/exact_ansi_win.h"
#include "platform/win32/key_name_win.h"
#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

HKEY RootHandle(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RootKey::CurrentUser: return HKEY_CURRENT_USER;
    case RootKey::LocalMachine: return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}

bool IsAbsolute(const std::string& key) {
  return !key.empty() && key[0] == '\\';
}

std::string Below(const std::string& key) {
  return IsAbsolute(key) ? key.substr(1) : key;
}

UniqueKey Open(HKEY base, const std::string& below, REGSAM access, DWORD options = 0) {
  UniqueKey key;
  if (::RegOpenKeyExA(base, below.c_str(), options, access, key.receive()) != ERROR_SUCCESS) key.forget();
  return key;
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
  return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &counts.subKeys, &counts.maxSubKeyLength, nullptr,
                            &counts.values, &counts.maxValueNameLength, &counts.maxValueDataLength, nullptr,
                            nullptr) == ERROR_SUCCESS;
}

ValueType TypeOf(DWORD type) {
  if (type == REG_SZ) return ValueType::String;
  if (type == REG_EXPAND_SZ) return ValueType::ExpandString;
  return ValueType::Other;
}

bool IsTextType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

struct CloseKey {
  void operator()(HKEY key) const { ::RegCloseKey(key); }
};

using KeyCache = SharedKeyCache<HKEY, Counts, CloseKey>;

// Under Wine every registry call is a round trip to the server, and the scan
// opens each key up to three times (its check by path, its walk by name, the
// walk's return by path): the access objects of one thread share their open
// keys. The cache lives while the thread has access objects, so nothing is
// left open once the last of them is gone.
struct ThreadKeys {
  KeyCache keys;
  int objects = 0;
};

thread_local ThreadKeys* threadKeys = nullptr;

ThreadKeys& AttachThreadKeys() {
  if (!threadKeys) threadKeys = new ThreadKeys;
  ++threadKeys->objects;
  return *threadKeys;
}

void DetachThreadKeys(ThreadKeys& keys) {
  if (--keys.objects > 0) return;
  if (threadKeys == &keys) threadKeys = nullptr;
  delete &keys;
}

// A value as GetValueNames listed it, with its type and data read in the same call.
struct ListedValue {
  std::string name;
  DWORD type = 0;
  std::string data;
};

std::optional<std::wstring> Widened(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// The name as the ANSI calls give it, look-alikes and default characters included.
std::string Narrowed(const wchar_t* text, std::size_t length) {
  if (length == 0) return std::string();
  const int size = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), &narrow[0], size, nullptr, nullptr);
  return narrow;
}

// All of a value's data as the ANSI call reads it; false when it is missing or
// changes size while it is read.
bool QueryAnsi(HKEY key, const std::string& name, DWORD& type, std::string& data) {
  DWORD size = 0;
  if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  std::vector<char> bytes(std::max<DWORD>(size, 1));
  DWORD read = size;
  if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &read) !=
          ERROR_SUCCESS ||
      read != size) {
    return false;
  }
  data.assign(bytes.data(), read);
  return true;
}

bool QueryWide(HKEY key, const std::wstring& name, DWORD& type, std::string& data) {
  DWORD size = 0;
  if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  std::vector<char> bytes(std::max<DWORD>(size, 1));
  DWORD read = size;
  if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &read) !=
          ERROR_SUCCESS ||
      read != size) {
    return false;
  }
  data.assign(bytes.data(), read);
  return true;
}

// Deletes `below` of `base` after its subkeys, from the last index down, each
// the same way; a subkey whose name cannot be read is left. Every key is opened
// as itself: a registry link is left with its parent, since deleting it by
// name would delete the key it leads to.
bool DeleteTree(HKEY base, const std::string& below, REGSAM access) {
  if (UniqueKey opened = Open(base, below, access, REG_OPTION_OPEN_LINK)) {
    if (IsLinkKey(opened.get())) return false;
    Counts counts;
    if (QueryCounts(opened.get(), counts)) {
      std::vector<char> name(counts.maxSubKeyLength + 1);
      for (DWORD i = counts.subKeys; i-- > 0;) {
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumKeyExA(opened.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS) {
          DeleteTree(opened.get(), std::string(name.data(), length), access);
        }
      }
    }
  }
  return ::RegDeleteKeyA(base, below.c_str()) == ERROR_SUCCESS;
}

class Win32RegistryKey : public RegistryKey {
 public:
  Win32RegistryKey(HKEY root, REGSAM access) : root_(root), access_(access), thread_(AttachThreadKeys()) {}
  ~Win32RegistryKey() override {
    MakeCurrent(nullptr);
    DetachThreadKeys(thread_);
  }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  bool OpenKeyReadOnly(const std::string& key) override { return OpenShared(key, false); }

  bool OpenLinkTargetReadOnly(const std::string& key) override { return OpenShared(key, true); }

  // Opened with the object's own access, so never shared.
  bool OpenKey(const std::string& key) override {
    UniqueKey opened = Open(Base(key), Below(key), access_, REG_OPTION_OPEN_LINK);
    const bool succeeded = static_cast<bool>(opened);
    MakeCurrent(succeeded ? thread_.keys.Add(root_, std::string(), false, opened.release()) : nullptr);
    return succeeded;
  }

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
    return ExactAnsi(*name);
  }

  KeyInfo GetKeyInfo() override {
    const Counts* counts = CurrentCounts();
    if (!counts) return KeyInfo();
    return KeyInfo{counts->subKeys, counts->values};
  }

  bool HasSubKeys() override { return GetKeyInfo().subKeys > 0; }

  using RegistryKey::GetKeyNames;

  // Listed through the wide call, so that a name the code page cannot hold is
  // known for what it is; it is given as the ANSI call would give it.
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
      std::optional<std::string> ansi = ExactAnsi(name.data(), length);
      exact.push_back(ansi.has_value());
      names.push_back(ansi ? std::move(*ansi) : Narrowed(name.data(), length));
    }
  }

  // Each value's type and data come with its name, in one call, and answer
  // GetDataType and ReadString until another key becomes current.
  void GetValueNames(std::vector<std::string>& names) override {
    names.clear();
    listed_.clear();
    Counts* counts = CurrentCounts();
    if (!counts) return;
    std::vector<char> name(counts->maxValueNameLength + 1);
    std::vector<char> data(std::max<DWORD>(counts->maxValueDataLength, 1));
    bool link = false;
    bool allListed = true;
    for (DWORD i = 0; i < counts->values; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      DWORD type = 0;
      DWORD size = static_cast<DWORD>(data.size());
      const LONG status = ::RegEnumValueA(Current(), i, name.data(), &length, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &size);
      if (status == ERROR_SUCCESS) {
        listed_.push_back(ListedValue{std::string(name.data(), length), type, std::string(data.data(), size)});
        names.push_back(listed_.back().name);
        link = link || (type == REG_LINK && ::lstrcmpiA(names.back().c_str(), "SymbolicLinkValue") == 0);
        continue;
      }
      // Typically data that grew since the count was taken: the name alone,
      // and the value is asked of the registry when it is read.
      allListed = false;
      length = static_cast<DWORD>(name.size());
      const bool named =
          ::RegEnumValueA(Current(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      names.push_back(named ? std::string(name.data(), length) : std::string());
    }
    // Listing every value tells whether the key is a link, which the walk asks next.
    if (link || allListed || counts->subKeys > 0) counts->link = link && counts->subKeys == 0;
  }

  ValueType GetDataType(const std::string& name) override {
    if (const ListedValue* value = Listed(name)) return TypeOf(value->type);
    DWORD type = 0;
    if (!Current() || ::RegQueryValueExA(Current(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
      return ValueType::Missing;
    }
    return TypeOf(type);
  }

  std::string ReadString(const std::string& name) override {
    if (const ListedValue* value = Listed(name)) return StringData(name, value->type, value->data);
    DWORD size = 0;
    if (!Current() || ::RegQueryValueExA(Current(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
      return std::string();
    }
    // The value may change after it was measured: grown data no longer fits,
    // and either that or a changed type is an error, never a truncated text.
    std::vector<char> data(size);
    DWORD type = 0;
    if (::RegQueryValueExA(Current(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS) {
      throw RegistryError("Could not get data for '" + name + "'");
    }
    return StringData(name, type, std::string(data.data(), size));
  }

  // The ANSI read is the value; the wide read, by the name widened, only tells
  // whether the ANSI one reached the value of that name and converted its text
  // without a substitute.
  std::optional<ExactValue> ReadExactValue(const std::string& name) override {
    if (!Current()) return std::nullopt;
    const std::optional<std::wstring> wideName = Widened(name);
    if (!wideName || ExactAnsi(*wideName) != name) return std::nullopt;
    ExactValue value;
    DWORD type = 0;
    if (!QueryAnsi(Current(), name, type, value.data)) return std::nullopt;
    value.type = type;
    DWORD wideType = 0;
    std::string wideData;
    if (!QueryWide(Current(), *wideName, wideType, wideData) || wideType != type) return std::nullopt;
    if (!IsTextType(type)) return wideData == value.data ? std::optional<ExactValue>(value) : std::nullopt;
    if (wideData.size() % sizeof(wchar_t) != 0) return std::nullopt;
    std::wstring wide(wideData.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(&wide[0], wideData.data(), wideData.size());
    if (ExactAnsi(wide) != value.data) return std::nullopt;
    return value;
  }

  // The empty key string names the base key itself, which the platform would
  // delete; no caller means that, so it is refused as the missing key it names.
  bool DeleteKey(const std::string& key) override {
    const std::string below = Below(key);
    const bool deleted = !below.empty() && DeleteTree(Base(key), below, access_);
    Changed();
    return deleted;
  }

  bool DeleteValue(const std::string& name) override {
    const bool deleted = Current() && ::RegDeleteValueA(Current(), name.c_str()) == ERROR_SUCCESS;
    Changed();
    return deleted;
  }

 private:
  static std::string StringData(const std::string& name, DWORD type, const std::string& data) {
    if (data.empty()) return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw RegistryError("Invalid data type for '" + name + "'");
    return data.substr(0, data.find('\0'));
  }

  // A read-only open, shared with the thread's other access objects. A key
  // not open yet is opened from the nearest open key above it that stands for
  // its own path, as a walk opens a child from its parent, rather than from
  // the root through every component again.
  bool OpenShared(const std::string& key, bool follow) {
    const std::optional<std::string> path = SharedKeyPath(CurrentPath(), key);
    if (path) {
      if (KeyCache::Entry* shared = thread_.keys.Take(root_, *path, follow)) {
        MakeCurrent(shared);
        return true;
      }
    }
    HKEY base = Base(key);
    std::string below = Below(key);
    if (path) {
      if (const KeyCache::Entry* above = thread_.keys.BaseAbove(root_, *path)) {
        base = above->handle;
        below = above->path.empty() ? *path : path->substr(above->path.size() + 1);
      } else {
        base = root_;
        below = *path;
      }
    }
    // A registry link is read as the key it is unless asked otherwise: one
    // that leads back to an ancestor would make a walk recurse without end.
    const DWORD options = follow ? 0 : REG_OPTION_OPEN_LINK;
    for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE),
                          REGSAM(KEY_QUERY_VALUE)}) {
      if (UniqueKey opened = Open(base, below, access, options)) {
        KeyCache::Entry* entry =
            thread_.keys.Add(root_, path.value_or(std::string()), path.has_value(), opened.release(), follow);
        entry->base = follow;
        MakeCurrent(entry);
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
      if (value.name == name) return &value;
    }
    return nullptr;
  }

  // The previous current key is given back after the new one is held.
  void MakeCurrent(KeyCache::Entry* entry) {
    KeyCache::Entry* previous = current_;
    current_ = entry;
    listed_.clear();
    if (previous) thread_.keys.Give(previous);
  }

  void Changed() {
    listed_.clear();
    thread_.keys.ForgetAll();
  }

  // An absolute key string is opened below the root, any other below the
  // current key when there is one.
  HKEY Base(const std::string& key) const { return !IsAbsolute(key) && current_ ? current_->handle : root_; }

  HKEY root_;
  REGSAM access_;
  ThreadKeys& thread_;
  KeyCache::Entry* current_ = nullptr;
  std::vector<ListedValue> listed_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::Make(RootKey root, RegistryAccess access) {
  return std::make_unique<Win32RegistryKey>(RootHandle(root),
                                            access == RegistryAccess::All ? KEY_ALL_ACCESS : KEY_READ);
}

}  // namespace platform
