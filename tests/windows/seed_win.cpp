#include "tests/windows/seed_win.h"

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {

using platform::UniqueKey;
using platform::Wide;

ComApartment::ComApartment() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
  if (initialised_) ::CoUninitialize();
}

namespace {

UniqueKey CreateOrOpen(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(root, Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return UniqueKey();
  }
  return UniqueKey(key);
}

UniqueKey OpenForReading(HKEY root, const std::string& path, REGSAM view = 0) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return UniqueKey();
  return UniqueKey(key);
}

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_DWORD: return "REG_DWORD";
    case REG_BINARY: return "REG_BINARY";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return "type " + std::to_string(type);
  }
}

void ListKey(HKEY key, const std::string& name, REGSAM view, std::set<std::string>& lines) {
  lines.insert(name);
  DWORD subkeys = 0, values = 0, longestSubkey = 0, longestValueName = 0, longestData = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values, &longestValueName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD i = 0; i < values; ++i) {
    std::vector<wchar_t> valueName(longestValueName + 2);
    std::vector<BYTE> data(longestData + 4);
    DWORD nameSize = static_cast<DWORD>(valueName.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (::RegEnumValueW(key, i, valueName.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS) {
      continue;
    }
    std::string text;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      std::wstring wide(reinterpret_cast<const wchar_t*>(data.data()), dataSize / sizeof(wchar_t));
      wide = wide.c_str();
      text = Readable(wide);
    } else {
      text = std::to_string(dataSize) + " bytes";
    }
    lines.insert(name + " [" + Readable(valueName.data(), nameSize) + "] " + TypeName(type) + " " + text);
  }
  for (DWORD i = 0; i < subkeys; ++i) {
    std::vector<wchar_t> subkey(longestSubkey + 2);
    DWORD size = static_cast<DWORD>(subkey.size());
    if (::RegEnumKeyExW(key, i, subkey.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    const std::wstring child(subkey.data(), size);
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(key, child.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) continue;
    UniqueKey held(opened);
    ListKey(held.get(), name + "\\" + Readable(child), view, lines);
  }
}

void ListFolder(const std::wstring& folder, const std::string& shown, std::set<std::string>& lines) {
  lines.insert(shown);
  WIN32_FIND_DATAW data;
  platform::UniqueFind find(::FindFirstFileW((folder + L"*").c_str(), &data));
  if (!find) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFolder(folder + name + L"\\", shown + Readable(name) + "\\", lines);
    } else {
      lines.insert(shown + Readable(name));
    }
  } while (::FindNextFileW(find.get(), &data));
}

std::string ReadShellFolder(HKEY key, const char* name) {
  wchar_t data[MAX_PATH * 2] = L"";
  DWORD size = sizeof data - 2 * sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || data[0] == L'\0') {
    return std::string();
  }
  std::string path = Readable(data, std::wcslen(data));
  if (path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

bool CreateKey(HKEY root, const std::string& path) {
  return static_cast<bool>(CreateOrOpen(root, path));
}

bool SetStringValue(HKEY root, const std::string& path, const std::string& name, const std::string& data, DWORD type) {
  UniqueKey key = CreateOrOpen(root, path);
  if (!key) return false;
  const std::wstring wide = Wide(data);
  return ::RegSetValueExW(key.get(), Wide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

namespace {

// By the name Windows gives, which Windows-1251 may not hold.
bool WideKeyExists(HKEY root, const std::wstring& path) {
  UniqueKey key;
  return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

// By the names Windows gives, so that a subkey of any name goes too.
bool DeleteWideKeyTree(HKEY root, const std::wstring& path) {
  {
    UniqueKey key;
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) {
      return !WideKeyExists(root, path);
    }
    key.reset(opened);
    // From the last subkey down, so that the enumeration indexes stay valid.
    DWORD subkeys = 0, longest = 0;
    ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    for (DWORD i = subkeys; i-- > 0;) {
      std::vector<wchar_t> name(longest + 2);
      DWORD size = static_cast<DWORD>(name.size());
      if (::RegEnumKeyExW(key.get(), i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        DeleteWideKeyTree(key.get(), std::wstring(name.data(), size));
      }
    }
  }
  ::RegDeleteKeyW(root, path.c_str());
  return !WideKeyExists(root, path);
}

}  // namespace

bool KeyExists(HKEY root, const std::string& path) {
  return WideKeyExists(root, Wide(path));
}

bool DeleteKeyTree(HKEY root, const std::string& path) {
  return DeleteWideKeyTree(root, Wide(path));
}

namespace {

// Saves a shortcut at `link` to `target` through the shell's link object.
bool SaveShortcut(const std::wstring& link, const std::wstring& target) {
  platform::ComPtr<IShellLinkW> shellLink;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.GetAddressOf())))) {
    return false;
  }
  if (FAILED(shellLink->SetPath(target.c_str()))) return false;
  platform::ComPtr<IPersistFile> file;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.GetAddressOf())))) {
    return false;
  }
  return SUCCEEDED(file->Save(link.c_str(), TRUE));
}

}  // namespace

bool WriteShortcut(const std::string& link, const std::string& target) {
  return SaveShortcut(Wide(link), Wide(target));
}

bool WriteShortcut(const std::wstring& link, const std::wstring& target) {
  return SaveShortcut(link, target);
}

bool WriteShortcutMadeUnder1251(const std::string& link) {
  // Written by IShellLinkW::SetPath and IPersistFile::Save under Wine 8 with
  // the system code page 1251.
  static const char kHex[] =
      "4c0000000114020000000000c00000000000004683000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000001000000000000000000000000000000e10014001f00e04fd020ea3a6910a2d808002b30309d190023433a5c00000000"
      "0000000000000000000000000000004200310000000000925d13071000cff0eee3f0e0ececfb002a00000000000000925d1307925d13"
      "07000000001f0440043e043304400430043c043c044b04000018003000310000000000925d13071000cde5f2001e0000000000000092"
      "5d1307925d1307000000001d0435044204000012004000320000000000000000000000eff0eee32e6578650000280000000000000000"
      "00000000000000000000003f0440043e0433042e00650078006500000018000000480000001c000000010000001c0000002d00000000"
      "000000470000001100000003000000000000431000000000433a5ccff0eee3f0e0ececfb5ccde5f25ceff0eee32e6578650000000000"
      "00";
  std::string bytes;
  for (const char* digit = kHex; digit[0] && digit[1]; digit += 2) {
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    bytes += static_cast<char>(value(digit[0]) * 16 + value(digit[1]));
  }
  platform::UniqueFile file(
      ::CreateFileW(Wide(link).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

ShellFolders ReadShellFolders() {
  ShellFolders folders;
  UniqueKey key =
      OpenForReading(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
  if (!key) return folders;
  folders.desktop = ReadShellFolder(key.get(), "Desktop");
  folders.programs = ReadShellFolder(key.get(), "Programs");
  folders.startup = ReadShellFolder(key.get(), "Startup");
  const std::string appData = ReadShellFolder(key.get(), "AppData");
  if (!appData.empty()) folders.quickLaunch = appData + "Microsoft\\Internet Explorer\\Quick Launch\\";
  return folders;
}

std::set<std::string> RegistryListing(HKEY root, const std::string& rootName, const std::string& path, REGSAM view) {
  std::set<std::string> lines;
  UniqueKey key = OpenForReading(root, path, view);
  if (key) ListKey(key.get(), rootName + "\\" + path, view, lines);
  return lines;
}

std::set<std::string> FolderListing(const std::string& folder) {
  std::set<std::string> lines;
  const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ListFolder(Wide(folder), folder, lines);
  }
  return lines;
}

namespace {
constexpr char kPaddingKey[] = "SOFTWARE\\VeltranaPadding";
}  // namespace

MachineKeyPadding::MachineKeyPadding(int keys) {
  const std::string live = WindowsFolder() + "regedit.exe";
  for (int i = 0; i < keys; ++i) {
    if (!SetStringValue(HKEY_LOCAL_MACHINE, std::string(kPaddingKey) + "\\" + std::to_string(i), "Path", live)) {
      problem_ = "cannot write the padding key " + std::to_string(i);
      return;
    }
  }
}

MachineKeyPadding::~MachineKeyPadding() {
  DeleteKeyTree(HKEY_LOCAL_MACHINE, kPaddingKey);
}

std::string ListingDifference(const std::set<std::string>& expected, const std::set<std::string>& actual) {
  std::string difference;
  for (const std::string& line : expected) {
    if (!actual.count(line)) difference += "missing: " + line + "\n";
  }
  for (const std::string& line : actual) {
    if (!expected.count(line)) difference += "unexpected: " + line + "\n";
  }
  return difference;
}

}  // namespace wintest
