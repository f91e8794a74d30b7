#include "platform/win32/registry_win.h"

#include <vector>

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

bool IsAbsolute(const std::string& key) { return !key.empty() && key[0] == '\\'; }

std::string Below(const std::string& key) { return IsAbsolute(key) ? key.substr(1) : key; }

UniqueKey Open(HKEY base, const std::string& below, REGSAM access) {
  UniqueKey key;
  if (::RegOpenKeyExA(base, below.c_str(), 0, access, key.receive()) != ERROR_SUCCESS) key.release();
  return key;
}

struct Counts {
  DWORD subKeys = 0;
  DWORD maxSubKeyLength = 0;
  DWORD values = 0;
  DWORD maxValueNameLength = 0;
};

bool QueryCounts(HKEY key, Counts& counts) {
  if (!key) return false;
  return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &counts.subKeys, &counts.maxSubKeyLength, nullptr,
                            &counts.values, &counts.maxValueNameLength, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
}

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
  Win32RegistryKey(HKEY root, REGSAM access) : root_(root), access_(access) {}

  bool OpenKeyReadOnly(const std::string& key) override {
    for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE),
                          REGSAM(KEY_QUERY_VALUE)}) {
      if (UniqueKey opened = Open(Base(key), Below(key), access)) {
        current_ = std::move(opened);
        return true;
      }
    }
    return false;
  }

  bool OpenKey(const std::string& key) override {
    UniqueKey opened = Open(Base(key), Below(key), access_);
    current_ = std::move(opened);
    return static_cast<bool>(current_);
  }

  KeyInfo GetKeyInfo() override {
    Counts counts;
    if (!QueryCounts(current_.get(), counts)) return KeyInfo();
    return KeyInfo{counts.subKeys, counts.values};
  }

  bool HasSubKeys() override { return GetKeyInfo().subKeys > 0; }

  void GetKeyNames(std::vector<std::string>& names) override {
    names.clear();
    Counts counts;
    if (!QueryCounts(current_.get(), counts)) return;
    std::vector<char> name(counts.maxSubKeyLength + 1);
    for (DWORD i = 0; i < counts.subKeys; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      const bool listed = ::RegEnumKeyExA(current_.get(), i, name.data(), &length, nullptr, nullptr, nullptr,
                                          nullptr) == ERROR_SUCCESS;
      names.push_back(listed ? std::string(name.data(), length) : std::string());
    }
  }

  void GetValueNames(std::vector<std::string>& names) override {
    names.clear();
    Counts counts;
    if (!QueryCounts(current_.get(), counts)) return;
    std::vector<char> name(counts.maxValueNameLength + 1);
    for (DWORD i = 0; i < counts.values; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      const bool listed = ::RegEnumValueA(current_.get(), i, name.data(), &length, nullptr, nullptr, nullptr,
                                          nullptr) == ERROR_SUCCESS;
      names.push_back(listed ? std::string(name.data(), length) : std::string());
    }
  }

  ValueType GetDataType(const std::string& name) override {
    DWORD type = 0;
    if (!current_ ||
        ::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
      return ValueType::Missing;
    }
    if (type == REG_SZ) return ValueType::String;
    if (type == REG_EXPAND_SZ) return ValueType::ExpandString;
    return ValueType::Other;
  }

  std::string ReadString(const std::string& name) override {
    DWORD size = 0;
    if (!current_ ||
        ::RegQueryValueExA(current_.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
      return std::string();
    }
    // The value may change after it was measured: grown data no longer fits,
    // and either that or a changed type is an error, never a truncated text.
    std::vector<char> data(size);
    DWORD type = 0;
    if (::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &size) != ERROR_SUCCESS) {
      throw RegistryError("Could not get data for '" + name + "'");
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw RegistryError("Invalid data type for '" + name + "'");
    std::string text(data.data(), size);
    return text.substr(0, text.find('\0'));
  }

  // The empty key string names the base key itself, which the platform would
  // delete; no caller means that, so it is refused as the missing key it names.
  bool DeleteKey(const std::string& key) override {
    const std::string below = Below(key);
    return !below.empty() && DeleteTree(Base(key), below, access_);
  }

  bool DeleteValue(const std::string& name) override {
    return current_ && ::RegDeleteValueA(current_.get(), name.c_str()) == ERROR_SUCCESS;
  }

 private:
  // An absolute key string is opened below the root, any other below the
  // current key when there is one.
  HKEY Base(const std::string& key) const { return !IsAbsolute(key) && current_ ? current_.get() : root_; }

  HKEY root_;
  REGSAM access_;
  UniqueKey current_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::Make(RootKey root, RegistryAccess access) {
  return std::make_unique<Win32RegistryKey>(RootHandle(root), access == RegistryAccess::All ? KEY_ALL_ACCESS : KEY_READ);
}

}  // namespace platform
