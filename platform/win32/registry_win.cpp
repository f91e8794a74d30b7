#include "platform/win32/registry_win.h"

#include <optional>
#include <vector>

#include "platform/shared_key_cache.h"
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

// Deletes `below` of `base` after its subkeys, from the last index down, each
// the same way; a subkey whose name cannot be read is left.
bool DeleteTree(HKEY base, const std::string& below, REGSAM access) {
  if (UniqueKey opened = Open(base, below, access)) {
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

  bool OpenKeyReadOnly(const std::string& key) override {
    const std::optional<std::string> path = SharedKeyPath(CurrentPath(), key);
    if (path) {
      if (KeyCache::Entry* shared = thread_.keys.Take(root_, *path)) {
        MakeCurrent(shared);
        return true;
      }
    }
    for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE),
                          REGSAM(KEY_QUERY_VALUE)}) {
      // A registry link is read as the key it is, never followed: one that
      // leads back to an ancestor would make a walk recurse without end.
      if (UniqueKey opened = Open(Base(key), Below(key), access, REG_OPTION_OPEN_LINK)) {
        MakeCurrent(thread_.keys.Add(root_, path.value_or(std::string()), path.has_value(), opened.release()));
        return true;
      }
    }
    return false;
  }

  // Opened with the object's own access, so never shared.
  bool OpenKey(const std::string& key) override {
    UniqueKey opened = Open(Base(key), Below(key), access_);
    const bool succeeded = static_cast<bool>(opened);
    MakeCurrent(succeeded ? thread_.keys.Add(root_, std::string(), false, opened.release()) : nullptr);
    return succeeded;
  }

  KeyInfo GetKeyInfo() override {
    const Counts* counts = CurrentCounts();
    if (!counts) return KeyInfo();
    return KeyInfo{counts->subKeys, counts->values};
  }

  bool HasSubKeys() override { return GetKeyInfo().subKeys > 0; }

  void GetKeyNames(std::vector<std::string>& names) override {
    names.clear();
    const Counts* counts = CurrentCounts();
    if (!counts) return;
    std::vector<char> name(counts->maxSubKeyLength + 1);
    for (DWORD i = 0; i < counts->subKeys; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      const bool listed =
          ::RegEnumKeyExA(Current(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      names.push_back(listed ? std::string(name.data(), length) : std::string());
    }
  }

  // Each value's type and data come with its name, in one call, and answer
  // GetDataType and ReadString until another key becomes current.
  void GetValueNames(std::vector<std::string>& names) override {
    names.clear();
    listed_.clear();
    const Counts* counts = CurrentCounts();
    if (!counts) return;
    std::vector<char> name(counts->maxValueNameLength + 1);
    std::vector<char> data(std::max<DWORD>(counts->maxValueDataLength, 1));
    for (DWORD i = 0; i < counts->values; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      DWORD type = 0;
      DWORD size = static_cast<DWORD>(data.size());
      const LONG status = ::RegEnumValueA(Current(), i, name.data(), &length, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &size);
      if (status == ERROR_SUCCESS) {
        listed_.push_back(ListedValue{std::string(name.data(), length), type, std::string(data.data(), size)});
        names.push_back(listed_.back().name);
        continue;
      }
      // Typically data that grew since the count was taken: the name alone,
      // and the value is asked of the registry when it is read.
      length = static_cast<DWORD>(name.size());
      const bool named =
          ::RegEnumValueA(Current(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      names.push_back(named ? std::string(name.data(), length) : std::string());
    }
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

  HKEY Current() const { return current_ ? current_->handle : nullptr; }

  // Where the current key is, when later opens may be told from it.
  std::optional<std::string> CurrentPath() const {
    if (!current_) return std::string();
    if (!current_->served) return std::nullopt;
    return current_->path;
  }

  const Counts* CurrentCounts() {
    if (!current_) return nullptr;
    if (!current_->info) {
      Counts counts;
      if (!QueryCounts(current_->handle, counts)) return nullptr;
      current_->info = counts;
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
