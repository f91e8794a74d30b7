// The registry contract run against the real registry, below a scratch key of
// HKEY_CURRENT_USER that the arranger fills with the wide registry calls,
// names and texts converted from Windows-1251 explicitly.

#include "tests/contract/registry_contract.h"

#include <vector>

#include "platform/win32/key_name_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/system_function_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"

namespace contract {
namespace {

using platform::UniqueKey;

const std::string kScratch = std::string(kScratchKey).substr(1);

std::string Below(const std::string& path) {
  return kScratch + "\\" + path;
}

constexpr UINT kCyrillic = 1251;

std::wstring Widened(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(kCyrillic, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(kCyrillic, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

// "?" for a character Windows-1251 lacks, never a look-alike.
std::string Narrowed(const wchar_t* text, std::size_t length) {
  if (length == 0) return std::string();
  const int wideLength = static_cast<int>(length);
  const int size = ::WideCharToMultiByte(kCyrillic, WC_NO_BEST_FIT_CHARS, text, wideLength, nullptr, 0, "?", nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(kCyrillic, WC_NO_BEST_FIT_CHARS, text, wideLength, &narrow[0], size, "?", nullptr);
  return narrow;
}

UniqueKey Open(HKEY parent, const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(parent, Widened(path).c_str(), 0, access, &key) != ERROR_SUCCESS) return UniqueKey();
  return UniqueKey(key);
}

UniqueKey OpenBelow(const std::string& path, REGSAM access) {
  return Open(HKEY_CURRENT_USER, path, access);
}

using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);

// Deletes `name` of `parent` after everything below it, through the wide calls
// (the names may be ones the code page cannot hold); a registry link is
// deleted as itself, never through to its target. True when it is gone.
bool DeleteTree(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return ::RegDeleteKeyW(parent, name.c_str()) == ERROR_FILE_NOT_FOUND;
  UniqueKey owned(key);
  if (platform::IsLinkKey(key)) {
    static const auto deleteKey = platform::NtdllFunction<NtDeleteKeyFn>("NtDeleteKey");
    return deleteKey && deleteKey(key) >= 0;
  }
  std::vector<std::wstring> children;
  wchar_t child[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (::RegEnumKeyExW(key, i, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(child, length);
  }
  for (const std::wstring& c : children) DeleteTree(key, c);
  const LONG status = ::RegDeleteKeyW(parent, name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

class Win32RegistryArranger : public RegistryArranger {
 public:
  Win32RegistryArranger() {
    DeleteTree(HKEY_CURRENT_USER, Widened(kScratch));
    AddKey("");
  }
  ~Win32RegistryArranger() override {
    for (const std::string& path : denied_) SetAccessList(path, nullptr);
    DeleteTree(HKEY_CURRENT_USER, Widened(kScratch));
  }

  platform::Registry& Registry() override { return registry_; }

  void AddKey(const std::string& path) override { Create(path); }

  void SetValue(const std::string& path,
                const std::string& name,
                std::uint32_t type,
                const std::string& data) override {
    UniqueKey key = Create(path);
    // Text types are kept as UTF-16, as the ANSI call would have converted them.
    const bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
    const std::wstring wide = text ? Widened(data) : std::wstring();
    const BYTE* bytes = text ? reinterpret_cast<const BYTE*>(wide.data()) : reinterpret_cast<const BYTE*>(data.data());
    const DWORD size = static_cast<DWORD>(text ? wide.size() * sizeof(wchar_t) : data.size());
    ASSERT_EQ(::RegSetValueExW(key.get(), Widened(name).c_str(), 0, type, bytes, size), ERROR_SUCCESS)
        << path << " " << name;
  }

  void AddLossyKey(const std::string& parent, const std::string& base) override {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (Widened(Below(parent + "\\" + base)) + L"\u00e9").c_str(), 0,
                                nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  void SetLossyName(const std::string& path, const std::string& base, const std::string& text) override {
    SetWide(path, Widened(base) + L"\u00e9", Widened(text) + L'\0');
  }

  void SetLossyText(const std::string& path, const std::string& name, const std::string& base) override {
    SetWide(path, Widened(name), Widened(base) + L"\u00e9" + L'\0');
  }

  void MakeLink(const std::string& path, const std::string& target) override {
    UniqueKey targetKey = OpenBelow(Below(target), KEY_READ);
    ASSERT_TRUE(targetKey);
    const std::optional<std::wstring> name = platform::KeyNameOf(targetKey.get());
    ASSERT_TRUE(name.has_value());
    HKEY link = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Widened(Below(path)).c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                                KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr),
              ERROR_SUCCESS);
    UniqueKey owned(link);
    ASSERT_EQ(::RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(name->data()),
                               static_cast<DWORD>(name->size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  void DenyAll(const std::string& path) override {
    ACL empty;
    ASSERT_TRUE(::InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    SetAccessList(path, &empty);
    denied_.push_back(path);
  }

  bool KeyExists(const std::string& path) override { return static_cast<bool>(OpenBelow(Below(path), KEY_READ)); }

  bool ValueExists(const std::string& path, const std::string& name) override {
    UniqueKey key = OpenBelow(Below(path), KEY_READ);
    return key &&
           ::RegQueryValueExW(key.get(), Widened(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  std::vector<std::string> PlatformSubkeyNames(const std::string& path) override {
    std::vector<std::string> names;
    UniqueKey key = OpenBelow(Below(path), KEY_READ);
    wchar_t name[256];
    DWORD length = 256;
    for (DWORD i = 0;
         key && ::RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = 256) {
      names.push_back(Narrowed(name, length));
    }
    return names;
  }

  std::vector<std::string> PlatformValueNames(const std::string& path) override {
    std::vector<std::string> names;
    UniqueKey key = OpenBelow(Below(path), KEY_READ);
    wchar_t name[16384];
    DWORD length = 16384;
    for (DWORD i = 0;
         key && ::RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = 16384) {
      names.push_back(Narrowed(name, length));
    }
    return names;
  }

 private:
  void SetWide(const std::string& path, const std::wstring& name, const std::wstring& data) {
    UniqueKey key = Create(path);
    ASSERT_EQ(::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // Sets the key's access list; none (nullptr) lets everyone in. Its owner
  // may always change it.
  static void SetAccessList(const std::string& path, ACL* acl) {
    UniqueKey key = OpenBelow(Below(path), WRITE_DAC);
    ASSERT_TRUE(key) << path;
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
    ASSERT_EQ(::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS) << path;
  }

  UniqueKey Create(const std::string& path) {
    const std::string full = path.empty() ? kScratch : Below(path);
    HKEY key = nullptr;
    EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Widened(full).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS)
        << full;
    return UniqueKey(key);
  }

  platform::Win32Registry registry_;
  std::vector<std::string> denied_;
};

}  // namespace

std::unique_ptr<RegistryArranger> MakeRegistryArranger() {
  return std::make_unique<Win32RegistryArranger>();
}

}  // namespace contract
