// The restore folder of a fix, end to end: a prefix seeded with dead references
// that are hard to write (a default value, quotes, backslashes, Cyrillic, a
// long text, values deep in a tree) in HKCU and HKLM, an empty extension key
// and broken shortcuts. The registry trees are exported and the shortcut
// folder listed; the cleaner fixes; its registry.reg is imported with
// "regedit /s" and its shortcut copies are put back; the exports and listings
// then equal those from before, byte for byte. A run whose restore folder
// cannot be written removes no shortcut and no registry value and says so.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "autoclean/registry_file.h"
#include "autoclean/registry_location.h"
#include "platform/win32/key_name_win.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;

constexpr char kKey[] = "SOFTWARE\\VeltranaRestore";
constexpr char kExtension[] = ".veltranarestore";
constexpr char kGone[] = "C:\\veltrana-restore-gone\\";

struct Planted {
  HKEY root;
  const char* key;  // below kKey
  const char* name;
  std::string text;
};

std::vector<Planted> PlantedItems() {
  const std::string gone = kGone;
  return {
      {HKEY_CURRENT_USER, "", "", gone + "default.exe"},
      // A text with a quote is no finding (a file name cannot hold one); the table
      // test below imports such texts.
      {HKEY_CURRENT_USER, "", "Quote\"d \\name\\", gone + "with space\\quoted.exe"},
      {HKEY_CURRENT_USER, "\\Кириллица", "Путь", gone + "Программа\\запуск.exe"},
      {HKEY_CURRENT_USER, "\\a\\b\\c\\d\\e\\f\\g", "Deep", gone + "deep.dll"},
      {HKEY_CURRENT_USER, "", "Long", gone + std::string(200, 'x') + ".exe"},
      {HKEY_LOCAL_MACHINE, "", "", gone + "machine.exe"},
      {HKEY_LOCAL_MACHINE, "\\Глубоко\\ещё", "Имя \"в кавычках\"", gone + "Каталог\\файл.exe"},
  };
}

// Where the key `path` of `root` really lives, as a registry file names it; "" when unknown.
std::string RealLocation(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, platform::Wide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  const std::optional<std::wstring> name = platform::KeyNameOf(key);
  RegCloseKey(key);
  const std::optional<std::string> exact = name ? platform::ExactText(*name) : std::nullopt;
  return exact ? autoclean::RegistryFileKey(*exact, "").value_or(std::string()) : std::string();
}

// The text of the value `name` of `key` up to its first NUL, read through the
// W call; "<missing>" when it cannot be read.
std::string TextValue(HKEY key, const char* name, DWORD* type = nullptr) {
  wchar_t data[256] = {};
  DWORD size = sizeof data - sizeof(wchar_t), found = 0;
  if (RegQueryValueExW(key, platform::Wide(name).c_str(), nullptr, &found, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS) {
    return "<missing>";
  }
  if (type) *type = found;
  return Readable(data, std::wcslen(data));
}

// The three trees as "regedit /e" writes them, one after the other.
std::string Export(const std::string& file) {
  std::string all;
  for (const char* tree : {"HKEY_CURRENT_USER\\SOFTWARE\\VeltranaRestore",
                           "HKEY_LOCAL_MACHINE\\SOFTWARE\\VeltranaRestore", "HKEY_CLASSES_ROOT\\.veltranarestore"}) {
    DeleteFileW(platform::Wide(file).c_str());
    RunAndWait("\"" + Regedit() + "\" /e \"" + file + "\" \"" + tree + "\"");
    all += "==== " + std::string(tree) + "\n" + ReadWhole(file);
  }
  return all;
}

// The desktop's files but for the menu builder's.
std::set<std::string> DesktopListing(const std::string& desktop) {
  std::set<std::string> lines = FolderListing(desktop);
  LeaveOutMenuEntries(lines);
  return lines;
}

// Every shortcut file of the desktop with its bytes.
std::string ShortcutBytes(const std::string& desktop) {
  std::string all;
  for (const std::string& line : DesktopListing(desktop)) {
    all += line + "\n";
    if (line.back() != '\\') all += ReadWhole(line) + "\n";
  }
  return all;
}

std::string PartialPrefix() {
  return "Очистка завершена, но часть проблем устранить не удалось (осталось: ";
}

class Restore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = Plant();
    if (!problem_.empty()) return;
    exportBefore_ = Export("C:\\veltrana-export.reg");
    listingBefore_ = SeedListing();
    shortcutsBefore_ = ShortcutBytes(desktop_);
    problem_ = Fix({{"APPDATA", std::nullopt}}, deniedRun_);
    if (!problem_.empty()) return;
    listingDenied_ = SeedListing();
    problem_ = Fix({}, fixRun_);
    if (!problem_.empty()) return;
    listingFixed_ = SeedListing();
    problem_ = PutBack();
    exportAfter_ = Export("C:\\veltrana-export.reg");
    listingAfter_ = SeedListing();
    shortcutsAfter_ = ShortcutBytes(desktop_);
  }

  static std::string Plant() {
    desktop_ = ReadShellFolders().desktop;
    if (desktop_.empty()) return "no desktop folder";
    if (!MakeFolders(desktop_) || !EmptyFolder(desktop_)) return "cannot empty the desktop";
    for (const auto& item : PlantedItems()) {
      if (!SetStringValue(item.root, std::string(kKey) + item.key, item.name, item.text))
        return std::string("cannot write ") + item.name;
    }
    if (!SetStringValue(HKEY_CURRENT_USER, kKey, "Live", WindowsFolder() + "regedit.exe")) return "cannot write Live";
    machineKey_ = RealLocation(HKEY_LOCAL_MACHINE, kKey);
    if (machineKey_.empty()) return "the registry does not name HKLM\\" + std::string(kKey);
    if (!CreateKey(HKEY_CLASSES_ROOT, kExtension)) return "cannot make the extension key";
    ComApartment com;
    const std::string target = std::string(kGone) + "target.exe";
    if (!WriteFileOfSize(target, 10)) return "cannot write the target";
    for (const char* name : {"Мёртвый ярлык.lnk", "dead.lnk"}) {
      if (!WriteShortcut(desktop_ + name, target)) return std::string("cannot write ") + name;
    }
    if (!WriteShortcut(desktop_ + "live.lnk", Regedit())) return "cannot write live.lnk";
    if (!EmptyFolder(kGone) || !RemoveDirectoryW(platform::Wide(kGone).c_str())) return "cannot remove the target";
    return std::string();
  }

  static std::set<std::string> SeedListing() {
    std::set<std::string> lines = RegistryListing(HKEY_CURRENT_USER, "HKCU", kKey);
    for (const std::string& line : RegistryListing(HKEY_LOCAL_MACHINE, "HKLM", kKey)) lines.insert(line);
    for (const std::string& line : RegistryListing(HKEY_CLASSES_ROOT, "HKCR", kExtension)) lines.insert(line);
    for (const std::string& line : DesktopListing(desktop_)) lines.insert(line);
    return lines;
  }

  struct Run {
    int registry = -1, shortcuts = -1;
    std::string message;
  };

  static std::string Fix(const std::vector<EnvChange>& env, Run& run) {
    Cleaner cleaner = StartCleaner(env);
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    run.registry = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel1)));
    run.shortcuts = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel9)));
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 120000);
    if (!pressed.empty()) return pressed;
    run.message = fix.message;
    if (!fix.exitCode) return "the cleaner did not end";
    return std::string();
  }

  // Imports the newest restore folder's registry file and copies its shortcuts back.
  static std::string PutBack() {
    std::string problem;
    folder_ = NewestRestoreFolder(problem);
    if (folder_.empty()) return problem;
    registryFile_ = RegistryFileTextOf(ReadWhole(folder_ + "registry.reg"));
    if (!ImportWithRegedit(folder_ + "registry.reg")) return "regedit /s failed";
    std::istringstream list(ReadWhole(folder_ + "shortcuts.txt"));
    std::string line;
    while (std::getline(list, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto tab = line.find('\t');
      if (tab == std::string::npos) return "a line without a tab in shortcuts.txt: " + line;
      const std::string copy = folder_ + "shortcuts\\" + line.substr(0, tab);
      if (!CopyFileW(platform::Wide(copy).c_str(), platform::Wide(line.substr(tab + 1)).c_str(), TRUE)) {
        return "cannot copy back " + copy;
      }
    }
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "deletes the desktop's shortcuts: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static std::string problem_, desktop_, folder_, registryFile_, machineKey_;
  static std::string exportBefore_, exportAfter_, shortcutsBefore_, shortcutsAfter_;
  static std::set<std::string> listingBefore_, listingDenied_, listingFixed_, listingAfter_;
  static Run deniedRun_, fixRun_;
};

std::string Restore::problem_, Restore::desktop_, Restore::folder_, Restore::registryFile_, Restore::machineKey_;
std::string Restore::exportBefore_, Restore::exportAfter_, Restore::shortcutsBefore_, Restore::shortcutsAfter_;
std::set<std::string> Restore::listingBefore_, Restore::listingDenied_, Restore::listingFixed_, Restore::listingAfter_;
Restore::Run Restore::deniedRun_, Restore::fixRun_;

TEST_F(Restore, WithoutARestoreFolderNothingIsRemovedAndTheMessageSaysSo) {
  EXPECT_EQ(ListingDifference(listingBefore_, listingDenied_), "");
  EXPECT_EQ(deniedRun_.message, PartialPrefix() + std::to_string(deniedRun_.registry + deniedRun_.shortcuts) + ").");
}

TEST_F(Restore, TheFixRemovedTheSeedsAndTheImportPutsEveryByteBack) {
  const std::size_t seeds = PlantedItems().size() + 1 + 2;  // the values, the extension key, the broken shortcuts
  std::size_t removed = 0;
  for (const std::string& line : listingBefore_) removed += listingFixed_.count(line) == 0;
  EXPECT_GE(removed, seeds) << ListingDifference(listingBefore_, listingFixed_);
  EXPECT_EQ(fixRun_.message, "Очистка завершена. Проблемы безопастно устранены.");
  EXPECT_EQ(ListingDifference(listingBefore_, listingAfter_), "");
  EXPECT_TRUE(exportBefore_ == exportAfter_) << "the exports differ:\n" << exportBefore_ << "\n----\n" << exportAfter_;
  EXPECT_TRUE(shortcutsBefore_ == shortcutsAfter_) << "the shortcuts differ";
}

// The builds differ here, as their views do: the 64-bit build's HKLM\SOFTWARE
// is the key itself, the 32-bit build's on 64-bit Windows is its Wow6432Node.
// Each writes the machine's seeds where they went, as the registry names that
// key (and the prefix may hold a Wow6432Node of its own besides).
TEST_F(Restore, TheMachineKeyIsWrittenWhereItLives) {
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  const std::string expected = wow64 ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VeltranaRestore"
                                     : "HKEY_LOCAL_MACHINE\\SOFTWARE\\VeltranaRestore";
  EXPECT_EQ(_stricmp(machineKey_.c_str(), expected.c_str()), 0) << machineKey_;
  EXPECT_NE(registryFile_.find("\r\n[" + machineKey_ + "]\r\n"), std::string::npos) << registryFile_;
  std::printf("[ restore  ] %sregistry.reg:\n%s\n", folder_.c_str(), registryFile_.substr(0, 1500).c_str());
}

// The writer's hard names and texts, imported by the registry editor and read back.
TEST_F(Restore, TheRegistryEditorReadsTheHardNamesAndTextsBack) {
  struct Hard {
    const char* name;
    const char* text;
  };
  const Hard cases[] = {
      {"", "C:\\Gone\\tool.exe"},
      {"Quote\"d", "\"C:\\Gone\\a b.exe\" -x"},
      {"back\\slash\\", "C:\\Gone\\"},
      {"Путь программы", "C:\\Удалено\\программа.exe"},
      {"[x]=@", "=;\t#"},
      {"empty", ""},
  };
  const std::string key = "SOFTWARE\\VeltranaRestoreTable\\Ключ";
  std::vector<RegistryCopy> copies;
  for (const Hard& c : cases) {
    RegistryCopy copy;
    copy.key = "HKEY_CURRENT_USER\\" + key;
    copy.name = c.name;
    copy.data = std::string(c.text) + '\0';
    copies.push_back(copy);
  }
  // Cyrillic text going on after its first NUL: the hex(1) form, in UTF-16LE.
  RegistryCopy tail = copies[0];
  tail.name = "Хвост ёЁ";
  static const char kTail[] = "C:\\Удалено\0ещё\0";
  tail.data.assign(kTail, sizeof kTail - 1);
  copies.push_back(tail);
  RegistryCopy wow = copies[1];
  wow.key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VeltranaRestoreWow";
  const std::string file = "C:\\veltrana-table.reg";
  // The second file without its byte-order mark and header line, in UTF-16LE.
  const std::string header = "Windows Registry Editor Version 5.00\r\n";
  const std::string text = RegistryFileText(copies) + RegistryFileText({wow}).substr(2 + 2 * header.size());
  ASSERT_TRUE(std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size())));
  ASSERT_TRUE(ImportWithRegedit(file));
  // Read back through the wide calls and compared with the text converted by
  // the code page's own table: the same names and bytes whatever the machine's code page.
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, platform::Wide(key).c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
  for (const Hard& c : cases) {
    wchar_t data[256] = {};
    DWORD size = sizeof data - sizeof(wchar_t), type = 0;
    EXPECT_EQ(
        RegQueryValueExW(opened, platform::Wide(c.name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
        ERROR_SUCCESS)
        << c.name;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << c.name;
    EXPECT_TRUE(std::wstring(data, size / sizeof(wchar_t)) == platform::Wide(std::string(c.text) + '\0')) << c.name;
  }
  wchar_t tailData[64] = {};
  DWORD tailSize = sizeof tailData, tailType = 0;
  EXPECT_EQ(RegQueryValueExW(opened, platform::Wide(tail.name).c_str(), nullptr, &tailType,
                             reinterpret_cast<BYTE*>(tailData), &tailSize),
            ERROR_SUCCESS);
  EXPECT_EQ(tailType, static_cast<DWORD>(REG_SZ));
  EXPECT_TRUE(std::wstring(tailData, tailSize / sizeof(wchar_t)) == platform::Wide(tail.data))
      << "every byte after the NUL";
  RegCloseKey(opened);
  // Written below Wow6432Node, the value lands in the 32-bit view of the machine's software key.
  HKEY view = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VeltranaRestoreWow", 0, KEY_READ | KEY_WOW64_32KEY, &view),
            ERROR_SUCCESS);
  EXPECT_EQ(TextValue(view, "Quote\"d"), cases[1].text);
  RegCloseKey(view);
  HKEY native = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VeltranaRestoreWow", 0, KEY_READ | KEY_WOW64_64KEY, &native),
            ERROR_SUCCESS)
      << "not in the 64-bit view";
  if (native) RegCloseKey(native);
  DeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\VeltranaRestoreTable");
}

}  // namespace
}  // namespace wintest
