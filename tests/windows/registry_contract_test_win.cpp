// The registry contract run against the real registry, below a scratch key of
// HKEY_CURRENT_USER that the arranger fills with the plain registry calls.

#include "tests/contract/registry_contract.h"

#include <vector>

#include "platform/win32/registry_win.h"
#include "platform/win32/unique_handle.h"

namespace contract {
namespace {

using platform::UniqueKey;

const std::string kScratch = std::string(kScratchKey).substr(1);

std::string Below(const std::string& path) {
  return kScratch + "\\" + path;
}

UniqueKey Open(HKEY parent, const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(parent, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return UniqueKey();
  return UniqueKey(key);
}

UniqueKey OpenBelow(const std::string& path, REGSAM access) {
  return Open(HKEY_CURRENT_USER, path, access);
}

// Deletes `name` of `parent` after everything below it; true when it is gone.
bool DeleteTree(HKEY parent, const std::string& name) {
  if (UniqueKey key = Open(parent, name, KEY_ALL_ACCESS)) {
    char child[256];
    DWORD length = sizeof child;
    while (::RegEnumKeyExA(key.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           DeleteTree(key.get(), std::string(child, length))) {
      length = sizeof child;
    }
  }
  const LONG status = ::RegDeleteKeyA(parent, name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

class Win32RegistryArranger : public RegistryArranger {
 public:
  Win32RegistryArranger() {
    DeleteTree(HKEY_CURRENT_USER, kScratch);
    AddKey("");
  }
  ~Win32RegistryArranger() override { DeleteTree(HKEY_CURRENT_USER, kScratch); }

  platform::Registry& Registry() override { return registry_; }

  void AddKey(const std::string& path) override { Create(path); }

  void SetValue(const std::string& path,
                const std::string& name,
                std::uint32_t type,
                const std::string& data) override {
    UniqueKey key = Create(path);
    ASSERT_EQ(::RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size())),
              ERROR_SUCCESS)
        << path << " " << name;
  }

  bool KeyExists(const std::string& path) override { return static_cast<bool>(OpenBelow(Below(path), KEY_READ)); }

  bool ValueExists(const std::string& path, const std::string& name) override {
    UniqueKey key = OpenBelow(Below(path), KEY_READ);
    return key && ::RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  std::vector<std::string> PlatformSubkeyNames(const std::string& path) override {
    std::vector<std::string> names;
    UniqueKey key = OpenBelow(Below(path), KEY_READ);
    char name[256];
    DWORD length = sizeof name;
    for (DWORD i = 0;
         key && ::RegEnumKeyExA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = sizeof name) {
      names.emplace_back(name, length);
    }
    return names;
  }

  std::vector<std::string> PlatformValueNames(const std::string& path) override {
    std::vector<std::string> names;
    UniqueKey key = OpenBelow(Below(path), KEY_READ);
    char name[256];
    DWORD length = sizeof name;
    for (DWORD i = 0;
         key && ::RegEnumValueA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = sizeof name) {
      names.emplace_back(name, length);
    }
    return names;
  }

 private:
  UniqueKey Create(const std::string& path) {
    const std::string full = path.empty() ? kScratch : Below(path);
    HKEY key = nullptr;
    EXPECT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << full;
    return UniqueKey(key);
  }

  platform::Win32Registry registry_;
};

}  // namespace

std::unique_ptr<RegistryArranger> MakeRegistryArranger() {
  return std::make_unique<Win32RegistryArranger>();
}

}  // namespace contract
