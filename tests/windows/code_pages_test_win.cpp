// One seeded prefix of Cyrillic names, run whatever the system code page is
// (the test script runs this suite under the Russian, an English and the UTF-8
// one): temporary files, a live and two broken shortcuts (one made under the
// Russian code page, its target's folder gone), live and dead values
// under "Настройки", and beside each kind a name Windows-1251 cannot hold,
// which is never counted and never touched. The window must count the same,
// the fix remove exactly the dead items, the restore file imported under the
// same code page give every removed value back byte for byte, and the windows
// read back through the W entry points show the program's own texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "autoclean/fix_command.h"
#include "autoclean/main_window.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;
using platform::Wide;

constexpr char kDocuments[] = "C:\\Документы\\";
constexpr char kLiveDocument[] = "C:\\Документы\\Отчёт за год.doc";
constexpr char kGoneDocument[] = "C:\\Документы\\Старый отчёт.doc";
constexpr char kKey[] = "Software\\VeltranaCodePages\\Настройки";

// A temporary file: `wideName` names one Windows-1251 cannot hold.
struct TempSeed {
  const char* name;
  const wchar_t* wideName;
  long long size;
};

const TempSeed kTempSeeds[] = {
    {"журнал.tmp", nullptr, 3072},
    {"Отчёты\\сводка.tmp", nullptr, 5120},
    {nullptr, L"Caf\u00e9.tmp", 7168},
    {nullptr, L"\u65e5\u8a8c.tmp", 9216},
};

// A registry value below kKey (and `subkey` below it); a wide name or data
// is one Windows-1251 cannot hold.
struct ValueSeed {
  HKEY root;
  const char* rootName;
  std::wstring subkey;
  std::wstring name;
  std::wstring data;
  bool dead;  // counted, removed by the fix and given back by the restore file
};

std::vector<ValueSeed> ValueSeeds() {
  return {
      {HKEY_CURRENT_USER, "HKCU", L"", Wide("Отчёт"), Wide(kLiveDocument), false},
      {HKEY_CURRENT_USER, "HKCU", L"", Wide("Старый"), Wide("C:\\Документы\\Удалённое\\старый.exe"), true},
      {HKEY_CURRENT_USER, "HKCU", L"", L"Caf\u00e9", Wide("C:\\Документы\\Удалённое\\cafe.exe"), false},
      {HKEY_CURRENT_USER, "HKCU", L"", Wide("Путь"), L"C:\\VeltranaGone\\\u4e2d.exe", false},
      {HKEY_CURRENT_USER, "HKCU", L"\u8a2d\u5b9a", Wide("Старый"), Wide("C:\\VeltranaGone\\старый.exe"), false},
      {HKEY_LOCAL_MACHINE, "HKLM", L"", Wide("Программа"), Wide("C:\\Программы\\Удалено\\запуск.exe"), true},
      {HKEY_LOCAL_MACHINE, "HKLM", L"", Wide("Документ"), Wide(kLiveDocument), false},
  };
}

int DeadValues() {
  int dead = 0;
  for (const ValueSeed& planted : ValueSeeds()) dead += planted.dead;
  return dead;
}

std::wstring KeyOf(const ValueSeed& planted) {
  return planted.subkey.empty() ? Wide(kKey) : Wide(kKey) + L"\\" + planted.subkey;
}

// The bytes a REG_SZ value holds, its closing NUL included.
std::string Utf16Bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

bool SetWideValue(const ValueSeed& planted) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(planted.root, KeyOf(planted).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  platform::UniqueKey key(opened);
  const std::string bytes = Utf16Bytes(planted.data);
  return RegSetValueExW(key.get(), planted.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// "type: bytes" of the value as the registry holds it now; nullopt when it is missing.
std::optional<std::string> RawValue(const ValueSeed& planted) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(planted.root, KeyOf(planted).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return std::nullopt;
  platform::UniqueKey key(opened);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), planted.name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string data(size, '\0');
  if (RegQueryValueExW(key.get(), planted.name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  data.resize(size);
  return std::to_string(type) + ": " + data;
}

std::string Described(const ValueSeed& planted) {
  return std::string(planted.rootName) + "\\" + Readable(KeyOf(planted)) + " [" + Readable(planted.name) + "]";
}

// A file of `size` bytes at a UTF-16 path.
bool WriteWideOfSize(const std::wstring& path, long long size) {
  platform::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  const std::string bytes(static_cast<std::size_t>(size), 'x');
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// What the window showed, read through WM_GETTEXT and the menu's W calls.
struct ShownControl {
  const forms::ControlLayout* layout;
  std::string text;
};
struct WindowTexts {
  std::string caption, menu;
  bool menuReadable = false;
  std::vector<ShownControl> controls;  // those whose text the scans leave as laid out
  std::string boxCaption, boxText;
};

// The controls whose texts the scans replace: the counts, the advice and the status line.
bool ScansReplaceTheText(const forms::ControlLayout& control) {
  return control.id == MainWindow::kLabel1 || control.id == MainWindow::kLabel2 || control.id == MainWindow::kLabel9 ||
         control.id == MainWindow::kLabel5 || control.id == MainWindow::kPanel1;
}

std::string MenuText(HMENU menu, UINT position) {
  wchar_t text[256] = L"";
  const int length = GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return Readable(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

class CodePages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    std::printf("[ code page] GetACP() %u\n", GetACP());
    problem_ = PlantFiles();
    if (!problem_.empty()) return;
    // The booted prefix holds dead references of its own: a run before the
    // registry is seeded counts them.
    std::string problem;
    const std::optional<Counts> unseeded = CountWithoutFixing(&problem);
    if (!unseeded) {
      problem_ = "the run before the registry was seeded: " + problem;
      return;
    }
    registryBaseline_ = unseeded->registry;
    std::printf("[ code page] the booted prefix's own registry findings: %d\n", registryBaseline_);
    for (const ValueSeed& planted : ValueSeeds()) {
      if (!SetWideValue(planted)) {
        problem_ = "cannot write " + Described(planted);
        return;
      }
      valuesBefore_.push_back(RawValue(planted));
    }
    before_ = Listing();
    problem_ = RunTheFix();
    if (!problem_.empty()) return;
    after_ = Listing();
    for (const ValueSeed& planted : ValueSeeds()) valuesFixed_.push_back(RawValue(planted));
    problem_ = Import();
    for (const ValueSeed& planted : ValueSeeds()) valuesRestored_.push_back(RawValue(planted));
    restored_ = Listing();
  }

  static std::string PlantFiles() {
    const ShellFolders shell = ReadShellFolders();
    desktop_ = shell.desktop;
    temp_ = TempFolder();
    const std::string emptied = MakeEmptyFolders({temp_, WindowsFolder() + "temp\\", WindowsFolder() + "Prefetch\\",
                                                  shell.desktop, shell.programs, shell.quickLaunch});
    if (!emptied.empty()) return emptied;
    if (!MakeFolders(shell.startup)) return "cannot make " + shell.startup;
    for (const TempSeed& planted : kTempSeeds) {
      const bool written = planted.name ? WriteFileOfSize(temp_ + planted.name, planted.size)
                                        : WriteWideOfSize(Wide(temp_) + planted.wideName, planted.size);
      if (!written) return "cannot write a temporary file";
    }
    if (!MakeFolders(kDocuments) || !WriteFileOfSize(kLiveDocument, 100) || !WriteFileOfSize(kGoneDocument, 100)) {
      return std::string("cannot write in ") + kDocuments;
    }
    ComApartment com;
    if (!com.Initialised()) return "COM did not initialise";
    if (!WriteShortcut(desktop_ + "Отчёт.lnk", kLiveDocument)) return "cannot write Отчёт.lnk";
    if (!WriteShortcut(desktop_ + "Старый.lnk", kGoneDocument)) return "cannot write Старый.lnk";
    // Broken too, made under the Russian code page, its target's folder gone with it.
    if (!WriteShortcutMadeUnder1251(desktop_ + "Сломан.lnk")) return "cannot write Сломан.lnk";
    // Broken too, but by a name no Windows-1251 text names: left alone.
    if (!WriteShortcut(Wide(desktop_) + L"\u00c9t\u00e9.lnk", Wide(kGoneDocument)))
      return "cannot write the shortcut with a Latin name";
    if (!DeleteFileW(Wide(kGoneDocument).c_str())) return std::string("cannot delete ") + kGoneDocument;
    return std::string();
  }

  static std::set<std::string> Listing() {
    std::set<std::string> lines = FolderListing(desktop_);
    LeaveOutMenuEntries(lines);
    for (const std::string& folder : {temp_, std::string(kDocuments)}) {
      const std::set<std::string> listed = FolderListing(folder);
      lines.insert(listed.begin(), listed.end());
    }
    for (const auto& tree : {std::make_pair(HKEY_CURRENT_USER, "HKCU"), std::make_pair(HKEY_LOCAL_MACHINE, "HKLM")}) {
      const std::set<std::string> listed = RegistryListing(tree.first, tree.second, kKey);
      lines.insert(listed.begin(), listed.end());
    }
    return lines;
  }

  static std::string RunTheFix() {
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    counts_.registry = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel1)));
    counts_.shortcuts = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel9)));
    counts_.megabytes = Text(FindChild(cleaner.main, MainWindow::kLabel2));
    texts_.caption = Text(cleaner.main);
    // Wine keeps a menu's items in the process that made it: from here they
    // may not be readable, and the screenshot then shows the menu bar.
    HMENU menu = GetMenu(cleaner.main);
    texts_.menuReadable = menu && GetMenuItemCount(menu) > 0;
    if (texts_.menuReadable) texts_.menu = MenuText(menu, 0);
    for (std::size_t i = 0; i < kMainWindowLayout.controlCount; ++i) {
      const forms::ControlLayout& control = kMainWindowLayout.controls[i];
      if (*control.text == '\0' || ScansReplaceTheText(control)) continue;
      HWND child = FindChild(cleaner.main, control.id);
      texts_.controls.push_back({&control, child ? Text(child) : "<no such control>"});
    }
    Sleep(300);
    SaveScreenshot("main");
    const DWORD pid = cleaner.program.Id();
    if (!PostMessageW(FindChild(cleaner.main, MainWindow::kButton2), BM_CLICK, 0, 0))
      return "cannot click the fix button";
    HWND box = nullptr;
    WaitUntil([&] { return (box = FindMessageBox(pid)) != nullptr || !cleaner.program.Running(); }, 120000, 20);
    if (!box) return "no message box appeared";
    WaitUntil([&] { return !MessageBoxText(box).empty(); }, 2000, 10);
    Sleep(300);
    SaveScreenshot("fix-message");
    texts_.boxCaption = Text(box);
    texts_.boxText = MessageBoxText(box);
    if (!ClickButton(FindChild(box, IDOK))) return "cannot press OK";
    if (!cleaner.program.WaitForExit(5000)) return "the cleaner did not end after OK";
    return std::string();
  }

  static std::string Import() {
    std::string problem;
    const std::string folder = NewestRestoreFolder(problem);
    if (folder.empty()) return problem;
    if (!ImportWithRegedit(folder + "registry.reg")) return "regedit /s " + folder + "registry.reg failed";
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "empties system folders: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static std::string problem_, desktop_, temp_;
  static int registryBaseline_;
  static Counts counts_;
  static WindowTexts texts_;
  static std::set<std::string> before_, after_, restored_;
  static std::vector<std::optional<std::string>> valuesBefore_, valuesFixed_, valuesRestored_;
};

std::string CodePages::problem_, CodePages::desktop_, CodePages::temp_;
int CodePages::registryBaseline_ = -1;
Counts CodePages::counts_;
WindowTexts CodePages::texts_;
std::set<std::string> CodePages::before_, CodePages::after_, CodePages::restored_;
std::vector<std::optional<std::string>> CodePages::valuesBefore_, CodePages::valuesFixed_, CodePages::valuesRestored_;

TEST_F(CodePages, TheWindowCountsTheSeededItemsAsUnderTheCyrillicCodePage) {
  // журнал.tmp and сводка.tmp: 3 + 5 KiB; the two other names are not looked at.
  EXPECT_EQ(counts_.megabytes, MegabytesText(8)) << "Label2";
  EXPECT_EQ(counts_.shortcuts, 2) << "Label9: Старый.lnk and Сломан.lnk";
  ASSERT_GE(registryBaseline_, 0);
  EXPECT_EQ(counts_.registry, registryBaseline_ + DeadValues())
      << "Label1; the run before the registry was seeded counted " << registryBaseline_;
}

TEST_F(CodePages, TheFixRemovesExactlyTheDeadItems) {
  std::set<std::string> gone = {temp_ + "журнал.tmp", temp_ + "Отчёты\\сводка.tmp", desktop_ + "Старый.lnk",
                                desktop_ + "Сломан.lnk"};
  const std::vector<ValueSeed> seeds = ValueSeeds();
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    ASSERT_TRUE(valuesBefore_[i]) << "not seeded: " << Described(seeds[i]);
    if (!seeds[i].dead) continue;
    EXPECT_FALSE(valuesFixed_[i]) << "the fix left the dead value " << Described(seeds[i]);
    gone.insert(std::string(seeds[i].rootName) + "\\" + kKey + " [" + Readable(seeds[i].name) + "] REG_SZ " +
                Readable(seeds[i].data));
  }
  for (const std::string& line : gone) ASSERT_TRUE(before_.count(line)) << "not listed before the fix: " << line;
  std::set<std::string> expected;
  std::set_difference(before_.begin(), before_.end(), gone.begin(), gone.end(),
                      std::inserter(expected, expected.end()));
  // As a message, not a compared value, so that the log shows the names as text.
  const std::string difference = ListingDifference(expected, after_);
  EXPECT_TRUE(difference.empty()) << difference;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    if (!seeds[i].dead) {
      EXPECT_EQ(valuesFixed_[i], valuesBefore_[i]) << "the fix changed " << Described(seeds[i]);
    }
  }
}

TEST_F(CodePages, TheRestoreFileGivesEveryRemovedValueBackByteForByte) {
  const std::vector<ValueSeed> seeds = ValueSeeds();
  int removed = 0;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    removed += seeds[i].dead && !valuesFixed_[i];
    EXPECT_EQ(valuesRestored_[i], valuesBefore_[i]) << Described(seeds[i]);
  }
  EXPECT_EQ(removed, DeadValues()) << "the fix left dead values, so their restore was not tried";
  // The files and shortcuts are not in the registry file; the registry trees
  // are as they were before the fix, with no value added.
  std::set<std::string> registryBefore, registryRestored;
  const auto registryLine = [](const std::string& line) { return line.rfind("HK", 0) == 0; };
  std::copy_if(before_.begin(), before_.end(), std::inserter(registryBefore, registryBefore.end()), registryLine);
  std::copy_if(restored_.begin(), restored_.end(), std::inserter(registryRestored, registryRestored.end()),
               registryLine);
  const std::string difference = ListingDifference(registryBefore, registryRestored);
  EXPECT_TRUE(difference.empty()) << difference;
}

TEST_F(CodePages, TheWindowsShowTheProgramsOwnTexts) {
  EXPECT_EQ(texts_.caption, kMainWindowLayout.caption);
  if (texts_.menuReadable) {
    EXPECT_EQ(texts_.menu, kMainWindowLayout.menuBarItem) << "the menu bar";
  } else {
    std::printf("[ code page] the menu bar's text cannot be read from here; see the screenshot \"main\"\n");
  }
  // The labels and both buttons, "Выход" and "Устранить проблемы".
  EXPECT_EQ(texts_.controls.size(), 7u);
  for (const ShownControl& control : texts_.controls)
    EXPECT_EQ(control.text, control.layout->text) << control.layout->name;
  EXPECT_EQ(texts_.boxCaption, "Information");
  EXPECT_EQ(texts_.boxText, kFixDoneMessage);
}

}  // namespace
}  // namespace wintest
