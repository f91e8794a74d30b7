// The cleaner's walks against names that are not what they seem, in one run:
// Unicode names the code page cannot hold, folders named with a trailing dot
// or as a fullwidth look-alike beside links to folders outside, a subfolder
// swapped for a link between the scan and the fix, a shortcut whose target
// has a Unicode name, a file whose path is longer than MAX_PATH, and restore
// folders named later than the clock. Drive C
// must have lost exactly the findings, and gained only this fix's restore folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "tests/windows/fix_effects_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

using namespace autoclean;

const std::wstring kTemp = L"C:\\veltrana-walk\\Temp\\";
const std::wstring kVictim = L"C:\\veltrana-victim\\";
// "Café" and "Résumé": best-fit gives "Cafe" and "Resume".
const std::wstring kCafe = L"Caf\u00e9";
const std::wstring kResumeTarget = L"C:\\R\u00e9sum\u00e9.txt";
// A fullwidth "a" (U+FF41), which the ANSI listing gives as "a".
const std::wstring kFullwidthA = L"\uff41";
constexpr char kFuture[] = "2099-01-";

// A Cyrillic file below folders that take its path past MAX_PATH.
std::wstring LongFolder() {
  std::wstring folder = kTemp + L"long";
  while (folder.size() < 280)
    folder +=
        L"\\\u041f\u0430\u043f\u043a\u0430 \u0441 \u0434\u043b\u0438\u043d\u043d\u044b\u043c "
        L"\u0438\u043c\u0435\u043d\u0435\u043c";
  return folder + L"\\";
}
const std::wstring kLongFile = L"\u0436\u0443\u0440\u043d\u0430\u043b.tmp";

class WalkSafety : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = Plant();
    if (problem_.empty()) problem_ = RunTheCommand();
  }

  static std::string Plant() {
    const ShellFolders shell = ReadShellFolders();
    desktop_ = shell.desktop;
    // Not through MakeEmptyFolders, which empties the same: with it the 32-bit
    // build under Wine's 32-bit loader ends silently, with exit code 0, while
    // the first MakeFolderLink below starts /bin/ln. Why is not known.
    for (const std::string& folder : {shell.desktop, shell.programs, shell.quickLaunch, WindowsFolder() + "temp\\",
                                      WindowsFolder() + "Prefetch\\"}) {
      if (folder.empty() || !MakeFolders(folder) || !EmptyFolder(folder)) return "cannot empty " + folder;
    }
    if (!MakeFolders(Utf8(kTemp)) || !MakeFolders(Utf8(kVictim))) return "cannot make the folders";
    for (const wchar_t* target : {L"a-target", L"b-target", L"sub-target"}) {
      if (!CreateDirectoryW((kVictim + target).c_str(), nullptr)) return "cannot make a link target";
    }
    // What a walk through a link would reach, each named as the walk would name it.
    if (!WriteWide(kVictim + L"a-target\\inner.tmp") || !WriteWide(kVictim + L"b-target\\inner.tmp") ||
        !WriteWide(kVictim + L"sub-target\\s.tmp"))
      return "cannot write the victims";

    // Names the code page cannot hold, and a plain file of the same look.
    if (!WriteWide(kTemp + kCafe + L".tmp") || !WriteWide(kTemp + L"Cafe.tmp") || !WriteWide(kTemp + L"plain.tmp"))
      return "cannot write the temporary files";
    if (!CreateDirectoryW((kTemp + kCafe).c_str(), nullptr) || !WriteWide(kTemp + kCafe + L"\\inner.tmp"))
      return "cannot make the Unicode folder";
    // Folders whose listed names open the links beside them.
    std::string link = MakeFolderLink(kTemp + L"a", kVictim + L"a-target");
    if (!link.empty()) return link;
    if (!CreateDirectoryW((kTemp + kFullwidthA).c_str(), nullptr) || !WriteWide(kTemp + kFullwidthA + L"\\inner.tmp"))
      return "cannot make the fullwidth folder";
    link = MakeFolderLink(kTemp + L"b", kVictim + L"b-target");
    if (!link.empty()) return link;
    if (!CreateDirectoryW((L"\\\\?\\" + kTemp + L"b.").c_str(), nullptr) ||
        !WriteWide(L"\\\\?\\" + kTemp + L"b.\\inner.tmp"))
      return "cannot make the folder with a trailing dot";
    // Reached and deleted like any other.
    const std::wstring deep = LongFolder();
    for (std::size_t slash = deep.find(L'\\', kTemp.size()); slash != std::wstring::npos;
         slash = deep.find(L'\\', slash + 1)) {
      CreateDirectoryW((L"\\\\?\\" + deep.substr(0, slash)).c_str(), nullptr);
    }
    if (!WriteWide(L"\\\\?\\" + deep + kLongFile)) return "cannot write the long temporary file";
    // Swapped for a link once the scan is over.
    if (!CreateDirectoryW((kTemp + L"sub").c_str(), nullptr) || !WriteWide(kTemp + L"sub\\s.tmp"))
      return "cannot make the subfolder";

    // Ten restore folders named later than any clock of this run.
    const std::string backup = BackupFolder();
    for (int day = 1; day <= 10; ++day) {
      const std::string name = kFuture + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 00-00-00";
      if (!WriteFileOfSize(backup + name + "\\registry.reg", 10)) return "cannot write " + name;
    }

    ComApartment com;
    if (!com.Initialised()) return "COM did not initialise";
    if (!WriteWide(kResumeTarget)) return "cannot write the Unicode target";
    const std::wstring desktop = FromAnsi(desktop_);
    if (!WriteShortcut(desktop + L"resume.lnk", kResumeTarget)) return "cannot write resume.lnk";
    if (!WriteShortcut(desktop + L"dead.lnk", kVictim + L"gone.exe")) return "cannot write dead.lnk";
    if (!WriteShortcut(desktop + kCafe + L" dead.lnk", kVictim + L"gone.exe"))
      return "cannot write the Unicode shortcut";
    return std::string();
  }

  static std::string SwapTheSubfolderForALink() {
    if (!MoveFileW((kTemp + L"sub").c_str(), (kTemp + L"sub-moved").c_str())) return "cannot move the subfolder";
    return MakeFolderLink(kTemp + L"sub", kVictim + L"sub-target");
  }

  static std::string RunTheCommand() {
    Cleaner cleaner = StartCleaner({{"TEMP", Utf8(kTemp.substr(0, kTemp.size() - 1))}});
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    const std::string swapped = SwapTheSubfolderForALink();
    if (!swapped.empty()) return swapped;
    before_ = DriveListing(RestoreFolders::Listed);
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 60000);
    if (!pressed.empty()) return pressed;
    boxText_ = fix.message;
    after_ = DriveListing(RestoreFolders::Listed);
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "empties system folders: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  // The lines the fix added, all in this fix's restore folder.
  static std::set<std::string> Added() {
    std::set<std::string> added;
    std::set_difference(after_.begin(), after_.end(), before_.begin(), before_.end(),
                        std::inserter(added, added.end()));
    return added;
  }

  static std::string problem_, desktop_, boxText_;
  static std::set<std::string> before_, after_;
};

std::string WalkSafety::problem_, WalkSafety::desktop_, WalkSafety::boxText_;
std::set<std::string> WalkSafety::before_, WalkSafety::after_;

TEST_F(WalkSafety, ExactlyTheFindingsAreGone) {
  const std::string temp = Utf8(kTemp);
  const std::set<std::string> gone = {temp + "Cafe.tmp", temp + "plain.tmp", Utf8(LongFolder() + kLongFile),
                                      desktop_ + "dead.lnk"};
  for (const std::string& line : gone) ASSERT_TRUE(before_.count(line)) << "not there before the command: " << line;
  for (const std::string& kept :
       {temp + Utf8(kCafe) + ".tmp", temp + Utf8(kFullwidthA) + "\\inner.tmp", temp + "b.\\inner.tmp",
        temp + "sub-moved\\s.tmp", Utf8(kVictim) + "sub-target\\s.tmp", Utf8(kVictim) + "a-target\\inner.tmp",
        Utf8(kVictim) + "b-target\\inner.tmp", desktop_ + "resume.lnk"}) {
    ASSERT_TRUE(before_.count(kept)) << "not there before the command: " << kept;
  }
  std::set<std::string> expected;
  std::set_difference(before_.begin(), before_.end(), gone.begin(), gone.end(),
                      std::inserter(expected, expected.end()));
  std::set<std::string> after = after_;
  for (const std::string& line : Added()) after.erase(line);
  EXPECT_EQ(ListingDifference(expected, after), "");
}

TEST_F(WalkSafety, TheRestoreFolderOfThisFixIsKeptBesideTenNamedLater) {
  EXPECT_EQ(boxText_, "Очистка завершена. Проблемы безопастно устранены.") << "pruning runs only after a full fix";
  const std::string backup = BackupFolder();
  const std::set<std::string> added = Added();
  ASSERT_FALSE(added.empty()) << "no restore folder was written";
  const std::string folder = added.begin()->substr(0, added.begin()->find('\\', backup.size()) + 1);
  ASSERT_EQ(folder.compare(0, backup.size(), backup), 0) << folder;
  EXPECT_LT(folder.substr(backup.size()), kFuture) << "named by this run's clock";
  for (const std::string& line : added) EXPECT_EQ(line.compare(0, folder.size(), folder), 0) << line;
  EXPECT_TRUE(added.count(folder + "registry.reg"));
  EXPECT_TRUE(added.count(folder + "shortcuts\\dead.lnk"));
  for (const std::string& line : before_) {
    if (line.compare(0, backup.size(), backup) == 0) {
      EXPECT_TRUE(after_.count(line)) << line;
    }
  }
}

}  // namespace
}  // namespace wintest
