#include "tests/windows/registry_seeds_win.h"

#include <cstdio>

#include "tests/windows/harness_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {

const char kLiveFile[] = "C:\\veltrana-live\\app.exe";
const char kLiveFolder[] = "C:\\veltrana-live\\data.dir";

namespace {

constexpr DWORD kNoType = REG_NONE;
const HKEY kHkcr = HKEY_CLASSES_ROOT;
const HKEY kHkcu = HKEY_CURRENT_USER;
const HKEY kHklm = HKEY_LOCAL_MACHINE;

}  // namespace

// Wine's classes root is HKLM\Software\Classes alone (the user's classes are
// not merged into it), so the extension keys are written through the classes
// root itself.
const std::vector<RegistrySeed> kRegistrySeeds = {
    {kHkcr, "HKCR", ".veltranaempty", nullptr, kNoType, nullptr, true, "extension key with no values"},
    {kHkcr, "HKCR", ".вельтрана", nullptr, kNoType, nullptr, true, "empty extension key, Cyrillic name"},
    {kHkcr, "HKCR", ".veltranadefault", "", REG_SZ, "", false, "default value set to empty text"},
    {kHkcr, "HKCR", ".veltranasub\\.inner", nullptr, kNoType, nullptr, false,
     "extension key with a subkey; the empty subkey lies below the top and is not examined"},
    {kHkcr, "HKCR", "veltranaplain", nullptr, kNoType, nullptr, false, "empty key without a dot"},

    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "Dead", REG_SZ, "C:\\VeltranaGone\\tool.exe", true,
     "dead file on C:"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "DeadWithArguments", REG_SZ, "C:\\VeltranaGone\\tool.exe -min", true,
     "dead file followed by arguments"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "LiveFile", REG_SZ, kLiveFile, false, "existing file"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "LiveFolder", REG_SZ, kLiveFolder, false, "existing folder"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "Expandable", REG_EXPAND_SZ, "C:\\VeltranaGone\\expand.exe", false,
     "expandable strings are not examined"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "NoVolume", REG_SZ, "Q:\\gone\\x.exe", false,
     "drive letter without a volume"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "DriveA", REG_SZ, "A:\\gone\\x.exe", false, "drive A"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "Switch", REG_SZ, "C:\\VeltranaGone\\tool.exe /min", false,
     "refused: \"/\" in the name part"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\App", "NoExtension", REG_SZ, "C:\\VeltranaGone\\readme", false,
     "refused: no extension"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\Default", "", REG_SZ, "C:\\VeltranaGone\\default.dll", true,
     "default value naming a dead file"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\Default", "Note", REG_SZ, "just some text", false, "not a path"},
    {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest\\Deep\\Er\\Ярлыки", "Icon", REG_SZ, "C:\\VeltranaGone\\Значок.ico,0", true,
     "dead file three keys down, below keys with no values, Cyrillic names"},

    {kHklm, "HKLM", "SOFTWARE\\VeltranaTest\\Machine", "Dead", REG_SZ, "c:\\veltranagone\\machine.exe", true,
     "dead file under the machine's key"},
    {kHklm, "HKLM", "SOFTWARE\\VeltranaTest\\Machine", "Live", REG_SZ, kLiveFile, false, "existing file"},
};

std::string SeedRegistry() {
  if (!WriteFileOfSize(kLiveFile, 100)) return std::string("cannot write ") + kLiveFile;
  if (!MakeFolders(kLiveFolder)) return std::string("cannot make ") + kLiveFolder;
  for (const RegistrySeed& item : kRegistrySeeds) {
    const bool written = item.value ? SetStringValue(item.root, item.key, item.value, item.data, item.type)
                                    : CreateKey(item.root, item.key);
    if (!written) return std::string("cannot write ") + item.rootName + "\\" + item.key + " (" + item.why + ")";
  }
  return std::string();
}

int SeededRegistryFindings() {
  int count = 0;
  for (const RegistrySeed& item : kRegistrySeeds) count += item.finding ? 1 : 0;
  return count;
}

namespace {

// The trees the seeds lie in.
struct Tree {
  HKEY root;
  const char* rootName;
  const char* path;
};
const Tree kSeededTrees[] = {
    {kHkcr, "HKCR", ".veltranaempty"},         {kHkcr, "HKCR", ".вельтрана"},
    {kHkcr, "HKCR", ".veltranadefault"},       {kHkcr, "HKCR", ".veltranasub"},
    {kHkcr, "HKCR", "veltranaplain"},          {kHkcu, "HKCU", "SOFTWARE\\VeltranaTest"},
    {kHklm, "HKLM", "SOFTWARE\\VeltranaTest"},
};

}  // namespace

std::string Hex(const BYTE* data, DWORD size) {
  std::string out;
  char digits[4];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", data[i]);
    out += digits;
  }
  return out;
}

std::set<std::string> SeededRegistryListing() {
  std::set<std::string> lines;
  for (const Tree& tree : kSeededTrees) {
    const std::set<std::string> listed = RegistryListing(tree.root, tree.rootName, tree.path);
    lines.insert(listed.begin(), listed.end());
  }
  return lines;
}

void ExactRegistryListing(HKEY root, const std::wstring& path, const std::string& label, std::set<std::string>& lines) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &key) != ERROR_SUCCESS) return;
  lines.insert(label);
  wchar_t name[512];
  std::vector<BYTE> data(70000);
  for (DWORD i = 0;; ++i) {
    DWORD length = 512, type = 0, size = static_cast<DWORD>(data.size());
    if (RegEnumValueW(key, i, name, &length, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    lines.insert(label + " [" + Utf8(std::wstring(name, length)) + "] " + std::to_string(type) + " " +
                 Hex(data.data(), size));
  }
  std::vector<std::wstring> children;
  for (DWORD i = 0;; ++i) {
    DWORD length = 512;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, length);
  }
  RegCloseKey(key);
  for (const std::wstring& child : children)
    ExactRegistryListing(root, path + L"\\" + child, label + "\\" + Utf8(child), lines);
}

std::set<std::string> ExactSeededRegistryListing() {
  std::set<std::string> lines;
  for (const Tree& tree : kSeededTrees)
    ExactRegistryListing(tree.root, FromAnsi(tree.path), std::string(tree.rootName) + "\\" + Utf8(FromAnsi(tree.path)),
                         lines);
  return lines;
}

std::string RemoveSeededRegistry() {
  for (const Tree& tree : kSeededTrees) {
    if (!DeleteKeyTree(tree.root, tree.path)) return std::string("cannot remove ") + tree.rootName + "\\" + tree.path;
  }
  return std::string();
}

std::set<std::string> RegistryLinesTheFixDeletes() {
  std::set<std::string> lines;
  for (const RegistrySeed& item : kRegistrySeeds) {
    if (!item.finding) continue;
    const std::string key = std::string(item.rootName) + "\\" + item.key;
    const char* type = item.type == REG_EXPAND_SZ ? "REG_EXPAND_SZ" : "REG_SZ";
    lines.insert(item.value ? key + " [" + item.value + "] " + type + " " + item.data : key);
  }
  return lines;
}

}  // namespace wintest
