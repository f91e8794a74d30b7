// The cleaner against hostile input, in one run: names that the ANSI
// conversion turns into path syntax, a TEMP that is a drive root, programs
// followed by arguments, findings that stop being findings before the fix, a
// registry link that leads back to its parent, a shortcut that cannot be
// deleted, and paths that mean what they mean to the program that opens them
// (a folder named with a trailing dot, a path longer than MAX_PATH). Afterwards drive C and the seeded registry trees
// must have lost exactly the findings, nothing else.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/key_name_win.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

using namespace autoclean;

constexpr char kSafety[] = "C:\\veltrana-safety\\";
constexpr char kGone[] = "C:\\veltrana-safety-gone\\";
constexpr char kKey[] = "SOFTWARE\\VeltranaSafety";
constexpr char kLoopKey[] = "SOFTWARE\\VeltranaLoop";
// Longer than a program that names it in the usual way can open.
const std::string kTooLong = std::string("C:\\veltrana-safety-gone\\") + std::string(260, 'x') + "\\app.exe";
constexpr wchar_t kLoopKeyW[] = L"SOFTWARE\\VeltranaLoop";
constexpr wchar_t kLinkW[] = L"SOFTWARE\\VeltranaLoop\\Loop";
// Fullwidth full stops and reverse solidus: "..\" once the ANSI conversion has them.
constexpr wchar_t kDotDotBackslash[] = L"\xFF0E\xFF0E\xFF3C";

// Where the link leads: its parent as the registry names it, which for the
// 32-bit build on 64-bit Windows lies below Wow6432Node.
std::wstring LinkTarget() {
  HKEY parent = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLoopKeyW, 0, KEY_READ, &parent) != ERROR_SUCCESS) return std::wstring();
  const std::optional<std::wstring> name = platform::KeyNameOf(parent);
  RegCloseKey(parent);
  return name.value_or(std::wstring());
}

// HKLM\SOFTWARE\VeltranaLoop\Loop as a registry link to its own parent; empty
// when it was made and is followed.
std::string MakeLoopingLink() {
  const std::wstring target = LinkTarget();
  if (target.empty()) return "the registry does not name HKLM\\" + std::string(kLoopKey);
  HKEY link = nullptr;
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLinkW, 0, nullptr, REG_OPTION_CREATE_LINK,
                                KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr);
  if (status != ERROR_SUCCESS) return "RegCreateKeyExW with REG_OPTION_CREATE_LINK: " + std::to_string(status);
  status = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.c_str()),
                          static_cast<DWORD>(target.size() * sizeof(wchar_t)));
  RegCloseKey(link);
  if (status != ERROR_SUCCESS) return "setting SymbolicLinkValue: " + std::to_string(status);
  HKEY through = nullptr;
  status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VeltranaLoop\\Loop\\Loop\\Loop", 0, KEY_READ, &through);
  if (status != ERROR_SUCCESS) return "the link is not followed: " + std::to_string(status);
  const bool seesParent = RegQueryValueExW(through, L"Live", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(through);
  return seesParent ? std::string() : "the link does not lead to its parent";
}

// The link key itself, read without following it: its type and target.
std::string ReadLink() {
  HKEY link = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLinkW, REG_OPTION_OPEN_LINK, KEY_READ, &link) != ERROR_SUCCESS) return "";
  wchar_t target[256] = L"";
  DWORD type = 0;
  DWORD size = sizeof target - sizeof(wchar_t);
  const LONG status =
      RegQueryValueExW(link, L"SymbolicLinkValue", nullptr, &type, reinterpret_cast<BYTE*>(target), &size);
  RegCloseKey(link);
  if (status != ERROR_SUCCESS || type != REG_LINK) return "";
  return Utf8(std::wstring(target, size / sizeof(wchar_t)));
}

// One registry value the scan sees, and whether the fix command deletes it.
struct ValueSeed {
  HKEY root;
  const char* rootName;
  const char* key;
  const char* name;
  const char* data;
  bool deleted;
  const char* why;
};

const ValueSeed kValues[] = {
    {HKEY_CURRENT_USER, "HKCU", kKey, "RunDll",
     "C:\\windows\\system32\\rundll32.exe shell32.dll,Control_RunDLL desk.cpl", false,
     "a program followed by arguments"},
    {HKEY_CURRENT_USER, "HKCU", kKey, "Config", "C:\\veltrana-safety\\app.exe -config settings.ini", false,
     "a program followed by arguments"},
    {HKEY_CURRENT_USER, "HKCU", kKey, "Gone", "C:\\veltrana-safety-gone\\app.exe -min", true,
     "a dead program followed by arguments"},
    {HKEY_CURRENT_USER, "HKCU", kKey, "DottedFolder", "C:\\veltrana-safety.\\app.exe", false,
     "a live file, its folder named with a trailing dot as Windows drops it"},
    {HKEY_CURRENT_USER, "HKCU", kKey, "TooLong", kTooLong.c_str(), false, "a path too long to be looked at"},
    {HKEY_CURRENT_USER, "HKCU", kKey, "Changes", "C:\\veltrana-safety-gone\\changes.exe", false,
     "its text changes after the scan"},
    {HKEY_CURRENT_USER, "HKCU", kKey, "ComesBack", "C:\\veltrana-safety\\back.exe", false,
     "its file is made after the scan"},
    {HKEY_LOCAL_MACHINE, "HKLM", kLoopKey, "Dead", "C:\\veltrana-safety-gone\\loop.exe", true,
     "dead, in the key the link leads back to"},
    {HKEY_LOCAL_MACHINE, "HKLM", kLoopKey, "Live", "C:\\veltrana-safety\\app.exe", false, "a live file"},
};

constexpr char kChangedText[] = "C:\\veltrana-safety-gone\\other.exe";

// Extension keys with no values and no subkeys when the scan sees them.
constexpr char kEmptyExtension[] = ".veltranasafety";
constexpr char kGainsSubkey[] = ".veltranagainskey";
constexpr char kGainsValue[] = ".veltranagainsvalue";

class Safety : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = Plant();
    if (problem_.empty()) problem_ = RunTheCommand();
  }

  static std::string Plant() {
    const ShellFolders shell = ReadShellFolders();
    desktop_ = shell.desktop;
    windowsTemp_ = WindowsFolder() + "temp\\";
    const std::string emptied = MakeEmptyFolders(
        {shell.desktop, shell.programs, shell.quickLaunch, windowsTemp_, WindowsFolder() + "Prefetch\\"});
    if (!emptied.empty()) return emptied;
    // The temporary-file walk of the Windows temporary folder meets the
    // fullwidth names; what they name once converted must stay.
    const std::wstring temp = FromAnsi(windowsTemp_);
    const std::wstring windows = FromAnsi(WindowsFolder());
    if (!WriteWide(windows + L"veltrana-outside.txt")) return "cannot write the file outside";
    if (!MakeFolders(WindowsFolder() + "veltrana-victim\\") || !WriteWide(windows + L"veltrana-victim\\keep.txt"))
      return "cannot write the folder outside";
    if (!WriteWide(temp + kDotDotBackslash + L"veltrana-outside.txt")) return "cannot write a fullwidth name";
    if (!CreateDirectoryW((temp + kDotDotBackslash + L"veltrana-victim").c_str(), nullptr) ||
        !WriteWide(temp + kDotDotBackslash + L"veltrana-victim\\inner.tmp"))
      return "cannot make a fullwidth folder";
    if (!WriteFileOfSize(windowsTemp_ + "plain.tmp", 10)) return "cannot write plain.tmp";
    // With TEMP at the drive root, every file on C: would be listed.
    if (!WriteFileOfSize(std::string(kSafety) + "precious.doc", 10)) return "cannot write precious.doc";
    if (!WriteFileOfSize(std::string(kSafety) + "app.exe", 10)) return "cannot write app.exe";

    for (const ValueSeed& item : kValues) {
      if (!SetStringValue(item.root, item.key, item.name, item.data)) return std::string("cannot set ") + item.name;
    }
    for (const char* name : {kEmptyExtension, kGainsSubkey, kGainsValue}) {
      if (!CreateKey(HKEY_CLASSES_ROOT, name)) return std::string("cannot make ") + name;
    }
    linkProblem_ = MakeLoopingLink();

    ComApartment com;
    if (!com.Initialised()) return "COM did not initialise";
    if (!MakeFolders(kGone) || !WriteFileOfSize(std::string(kGone) + "x.exe", 1)) return "cannot make the targets";
    const std::string gone = std::string(kGone) + "x.exe";
    if (!WriteShortcut(desktop_ + "dead.lnk", gone) || !WriteShortcut(desktop_ + "read-only.lnk", gone) ||
        !WriteShortcut(desktop_ + "back.lnk", std::string(kSafety) + "backtarget.exe"))
      return "cannot write the shortcuts";
    if (!SetFileAttributesW(platform::Wide(desktop_ + "read-only.lnk").c_str(), FILE_ATTRIBUTE_READONLY))
      return "cannot make read-only.lnk read-only";
    if (!EmptyFolder(kGone) || !RemoveDirectoryW(platform::Wide(kGone).c_str())) return "cannot remove the targets";
    return std::string();
  }

  // What no longer qualifies once the scan is over.
  static std::string ChangeAfterTheScan() {
    if (!CreateKey(HKEY_CLASSES_ROOT, std::string(kGainsSubkey) + "\\OpenWithProgids")) return "cannot add a subkey";
    if (!SetStringValue(HKEY_CLASSES_ROOT, kGainsValue, "", "txtfile")) return "cannot add a value";
    if (!SetStringValue(HKEY_CURRENT_USER, kKey, "Changes", kChangedText)) return "cannot change a value";
    if (!WriteFileOfSize(std::string(kSafety) + "back.exe", 10)) return "cannot write back.exe";
    if (!WriteFileOfSize(std::string(kSafety) + "backtarget.exe", 10)) return "cannot write backtarget.exe";
    return std::string();
  }

  static std::set<std::string> Listing() {
    // The fix writes its restore folder, looked at by a suite of its own.
    std::set<std::string> lines = DriveListing(RestoreFolders::LeftOut);
    for (const char* name : {kEmptyExtension, kGainsSubkey, kGainsValue}) {
      const std::set<std::string> listed = RegistryListing(HKEY_CLASSES_ROOT, "HKCR", name);
      lines.insert(listed.begin(), listed.end());
    }
    const std::set<std::string> user = RegistryListing(HKEY_CURRENT_USER, "HKCU", kKey);
    lines.insert(user.begin(), user.end());
    // The looping tree is read by hand: a listing would follow the link.
    for (const ValueSeed& item : kValues) {
      if (item.root != HKEY_LOCAL_MACHINE) continue;
      const std::set<std::string> one = ValueLine(item);
      lines.insert(one.begin(), one.end());
    }
    lines.insert("link " + ReadLink());
    return lines;
  }

  static std::set<std::string> ValueLine(const ValueSeed& item) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(item.root, platform::Wide(item.key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    wchar_t data[512] = L"";
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const bool present = RegQueryValueExW(key, platform::Wide(item.name).c_str(), nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!present) return {};
    return {std::string(item.rootName) + "\\" + item.key + " [" + item.name + "] REG_SZ " +
            Readable(data, std::wcslen(data))};
  }

  static std::string RunTheCommand() {
    Cleaner cleaner = StartCleaner({{"TEMP", std::string("C:\\")}});
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    const std::string changed = ChangeAfterTheScan();
    if (!changed.empty()) return changed;
    before_ = Listing();
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 60000);
    if (!pressed.empty()) return pressed;
    boxText_ = fix.message;
    exitCode_ = fix.exitCode;
    after_ = Listing();
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "empties system folders: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static std::string problem_, linkProblem_, desktop_, windowsTemp_, boxText_;
  static std::set<std::string> before_, after_;
  static std::optional<DWORD> exitCode_;
};

std::string Safety::problem_, Safety::linkProblem_, Safety::desktop_, Safety::windowsTemp_, Safety::boxText_;
std::set<std::string> Safety::before_, Safety::after_;
std::optional<DWORD> Safety::exitCode_;

TEST_F(Safety, WineFollowsTheLoopingRegistryLink) {
  EXPECT_EQ(linkProblem_, "");
  EXPECT_EQ(ReadLink(), Utf8(LinkTarget())) << "the link key, read as itself";
}

TEST_F(Safety, ExactlyTheFindingsAreGone) {
  std::set<std::string> gone = {
      windowsTemp_ + "plain.tmp",
      desktop_ + "dead.lnk",
      std::string("HKCR\\") + kEmptyExtension,
  };
  for (const ValueSeed& item : kValues) {
    if (item.deleted)
      gone.insert(std::string(item.rootName) + "\\" + item.key + " [" + item.name + "] REG_SZ " + item.data);
  }
  for (const std::string& line : gone) ASSERT_TRUE(before_.count(line)) << "not there before the command: " << line;
  ASSERT_TRUE(before_.count(std::string(kSafety) + "precious.doc"));
  ASSERT_TRUE(before_.count("HKCU\\SOFTWARE\\VeltranaSafety [Changes] REG_SZ " + std::string(kChangedText)));
  std::set<std::string> expected;
  std::set_difference(before_.begin(), before_.end(), gone.begin(), gone.end(),
                      std::inserter(expected, expected.end()));
  EXPECT_EQ(ListingDifference(expected, after_), "");
}

TEST_F(Safety, APartialCleanSaysHowManyProblemsAreLeft) {
  EXPECT_EQ(boxText_, "Очистка завершена, но часть проблем устранить не удалось (осталось: 1).");
  ASSERT_TRUE(exitCode_) << "the program did not end after OK";
  EXPECT_EQ(*exitCode_, 0u);
}

}  // namespace
}  // namespace wintest
