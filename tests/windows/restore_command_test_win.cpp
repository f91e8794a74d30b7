// "autoclean.exe /restore [FOLDER]" end to end: a prefix seeded with the
// registry findings of the fix suites and a broken shortcut is listed (drive
// C, and HKLM and HKCU in both registry views), the window's fix removes the
// findings, and the restore puts every one back: the listings equal those from
// before, and a second restore changes nothing. After a second fix, one
// removed value is made again with other data: that one stays, restore.txt
// names it and the restore ends with 1; everything else comes back.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win32/wide_text_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

constexpr char kGone[] = "C:\\veltrana-restore-command-gone\\";
constexpr char kDeadKey[] = "SOFTWARE\\VeltranaTest\\App";
constexpr char kNewer[] = "C:\\VeltranaNewer\\tool.exe";

// Every key and value of both hives in both views, and every file of drive C
// but the cleaner's own folder.
std::set<std::string> Listing() {
  std::set<std::string> lines = DriveListing(RestoreFolders::LeftOut);
  LeaveOutMenuEntries(lines);
  for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
    const std::string prefix = view == KEY_WOW64_32KEY ? "32 " : "64 ";
    for (const std::string& line : RegistryListing(HKEY_LOCAL_MACHINE, "HKLM", "", view)) lines.insert(prefix + line);
    for (const std::string& line : RegistryListing(HKEY_CURRENT_USER, "HKCU", "", view)) {
      // Wine keeps there what the first program with windows sets for the session.
      if (line.find("\\Software\\Wine\\Temporary System Parameters") == std::string::npos) lines.insert(prefix + line);
    }
  }
  return lines;
}

// What one run of "autoclean.exe /restore" came to.
struct RestoreRun {
  long exitCode = -1;
  std::string output;
};

RestoreRun RunRestore(const std::string& arguments) {
  const std::string output = TempFolder() + "veltrana-restore-output.txt";
  RestoreRun run;
  run.exitCode = RunAndWait("\"" + CleanerExe() + "\" /restore" + arguments, output);
  run.output = ReadWhole(output);
  DeleteFileW(platform::Wide(output).c_str());
  return run;
}

std::string Quoted(const std::string& folder) {
  return " \"" + folder.substr(0, folder.size() - 1) + "\"";
}

class RestoreCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    const std::uint64_t start = NowMs();
    problem_ = PlantFindings();
    if (problem_.empty()) {
      before_ = Listing();
      problem_ = Fix(firstFolder_);
    }
    if (problem_.empty()) {
      // A restore that finds no folder leaves the fix as it is: what it removed stays removed.
      missing_ = RunRestore(" \"C:\\veltrana-no-such-folder\"");
      fixed_ = Listing();
      newest_ = RunRestore("");
      restored_ = Listing();
      again_ = RunRestore(Quoted(firstFolder_));
      restoredAgain_ = Listing();
      problem_ = Fix(secondFolder_);
    }
    if (problem_.empty()) {
      if (!SetStringValue(HKEY_CURRENT_USER, kDeadKey, "Dead", kNewer)) problem_ = "cannot write the newer value";
      taken_ = RunRestore(Quoted(secondFolder_));
      takenListing_ = Listing();
      record_ = RegistryFileTextOf(ReadWhole(secondFolder_ + "restore.txt"));
    }
    std::printf("[ restore  ] seeds, two fixes, four restores and five listings: %llu ms\n",
                static_cast<unsigned long long>(NowMs() - start));
  }

  static std::string PlantFindings() {
    const std::string desktop = ReadShellFolders().desktop;
    if (desktop.empty() || !MakeFolders(desktop) || !EmptyFolder(desktop)) return "cannot empty the desktop";
    std::string problem = SeedRegistry();
    if (!problem.empty()) return problem;
    ComApartment com;
    const std::string target = std::string(kGone) + "target.exe";
    if (!WriteFileOfSize(target, 10)) return "cannot write the target";
    shortcut_ = desktop + "Мёртвый ярлык.lnk";
    if (!WriteShortcut(shortcut_, target)) return "cannot write the shortcut";
    if (!EmptyFolder(kGone) || !RemoveDirectoryW(platform::Wide(kGone).c_str())) return "cannot remove the target";
    return std::string();
  }

  // The window's fix, and the restore folder it wrote.
  static std::string Fix(std::string& folder) {
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 120000);
    if (!pressed.empty()) return pressed;
    if (fix.message != "Очистка завершена. Проблемы безопастно устранены.") return "the fix said: " + fix.message;
    if (!fix.exitCode) return "the cleaner did not end";
    std::string problem;
    folder = NewestRestoreFolder(problem);
    return problem;
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "runs the fix command: only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static std::string problem_, shortcut_, firstFolder_, secondFolder_, record_;
  static std::set<std::string> before_, fixed_, restored_, restoredAgain_, takenListing_;
  static RestoreRun newest_, again_, missing_, taken_;
};

std::string RestoreCommand::problem_, RestoreCommand::shortcut_, RestoreCommand::firstFolder_,
    RestoreCommand::secondFolder_, RestoreCommand::record_;
std::set<std::string> RestoreCommand::before_, RestoreCommand::fixed_, RestoreCommand::restored_,
    RestoreCommand::restoredAgain_, RestoreCommand::takenListing_;
RestoreRun RestoreCommand::newest_, RestoreCommand::again_, RestoreCommand::missing_, RestoreCommand::taken_;

TEST_F(RestoreCommand, TheFixRemovedTheSeeds) {
  std::size_t removed = 0;
  for (const std::string& line : before_) removed += fixed_.count(line) == 0;
  EXPECT_GE(removed, static_cast<std::size_t>(SeededRegistryFindings() + 1)) << ListingDifference(before_, fixed_);
  EXPECT_EQ(fixed_.count(Utf8(platform::Wide(shortcut_))), 0u);
}

TEST_F(RestoreCommand, TheNewestFolderGivesEverythingBackAndASecondRestoreChangesNothing) {
  EXPECT_EQ(newest_.exitCode, 0) << newest_.output;
  EXPECT_EQ(ListingDifference(before_, restored_), "");
  EXPECT_EQ(again_.exitCode, 0) << again_.output;
  EXPECT_EQ(ListingDifference(restored_, restoredAgain_), "");
  std::printf("[ restore  ] %s said: %s\n", firstFolder_.c_str(), newest_.output.c_str());
}

// Run between the fix and the listing of what it removed.
TEST_F(RestoreCommand, AFolderThatIsNotThereEndsWith2AndPutsNothingBack) {
  EXPECT_EQ(missing_.exitCode, 2) << missing_.output;
  EXPECT_NE(missing_.output, "");
}

TEST_F(RestoreCommand, AValueMadeAgainWithOtherDataStaysAndIsNamed) {
  EXPECT_NE(firstFolder_, secondFolder_);
  EXPECT_EQ(taken_.exitCode, 1) << taken_.output;
  std::set<std::string> expected;
  const std::string removed = " [Dead] REG_SZ C:\\VeltranaGone\\tool.exe";
  const std::string newer = std::string(" [Dead] REG_SZ ") + kNewer;
  for (const std::string& line : before_) {
    const std::size_t at = line.find(removed);
    expected.insert(at == std::string::npos || at + removed.size() != line.size() ? line : line.substr(0, at) + newer);
  }
  EXPECT_EQ(ListingDifference(expected, takenListing_), "");
  EXPECT_NE(record_.find("\"Dead\""), std::string::npos) << record_;
  EXPECT_NE(record_.find("HKEY_CURRENT_USER\\"), std::string::npos) << record_;
  EXPECT_NE(record_.find("\\VeltranaTest\\App"), std::string::npos) << record_;
  std::printf("[ restore  ] restore.txt:\n%s\n", record_.c_str());
}

}  // namespace
}  // namespace wintest
