// The cleaner started from the command line: the help box, one cleaner at a
// time, "/list" changing nothing, "/auto" doing what the window's fix does
// with no window, the record of a fix, and the exit codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "autoclean/command_line.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using autoclean::MainWindow;

// Where the suite writes its listings; never below a folder the cleaner cleans.
constexpr char kWork[] = "C:\\veltrana-cli\\";
constexpr char kDoomed[] = "C:\\veltrana-cli-doomed\\";
constexpr char kTempFiles[][16] = {"setup.tmp", "sub\\Журнал.log", "w.bin"};
constexpr char kBrokenShortcut[] = "Мёртвый ярлык.lnk";

// A run of the cleaner from the command line, waited for with a deadline.
struct CommandRun {
  std::optional<DWORD> exitCode;  // nullopt: it did not end in time, and was ended
  bool sawWindow = false;         // a visible window of its own appeared meanwhile
};

CommandRun RunCleaner(const std::string& arguments, const std::vector<EnvChange>& env = {}) {
  CommandRun run;
  Program program = Program::Start(CleanerExe(), env, arguments);
  if (!program.Started()) return run;
  const std::uint64_t start = NowMs();
  while (!(run.exitCode = program.WaitForExit(20)) && NowMs() - start < kScanTimeoutMs) {
    for (HWND window : TopLevelWindows(program.Id())) run.sawWindow = run.sawWindow || IsWindowVisible(window);
  }
  if (!run.exitCode) program.Terminate();
  return run;
}

// The lines of a text the cleaner wrote (UTF-16LE after its byte-order mark).
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  const std::string text = RegistryFileTextOf(bytes);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::set<std::string> ListingLines(const std::string& file) {
  const std::vector<std::string> lines = LinesOf(ReadWhole(file));
  return std::set<std::string>(lines.begin(), lines.end());
}

// The record of a fix, "report.txt", by what became of each finding.
struct Record {
  bool found = false;
  std::set<std::string> removed, left, gone;
};

Record ReadRecord(const std::string& folder) {
  Record record;
  const std::string bytes = ReadWhole(folder + "report.txt");
  record.found = bytes.compare(0, 2, "\xFF\xFE") == 0;
  const std::string removed = "Удалено\t", left = "Оставлено\t", gone = "Уже нет\t";
  for (const std::string& line : LinesOf(bytes)) {
    if (line.rfind(removed, 0) == 0) {
      record.removed.insert(line.substr(removed.size()));
    } else if (line.rfind(left, 0) == 0) {
      // Why it was left follows the finding's line, after the last tab.
      record.left.insert(line.substr(left.size(), line.find_last_of('\t') - left.size()));
    } else if (line.rfind(gone, 0) == 0) {
      record.gone.insert(line.substr(gone.size()));
    } else if (!line.empty()) {
      record.left.insert("unknown line: " + line);
    }
  }
  return record;
}

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

std::set<std::string> Both(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

// Drive C but the suite's own folder, and the menu entries Wine writes in its own time.
std::set<std::string> DriveWithoutWork() {
  std::set<std::string> lines = DriveListing(RestoreFolders::Listed);
  LeaveOutMenuEntries(lines);
  for (auto it = lines.begin(); it != lines.end();) it = it->rfind(kWork, 0) == 0 ? lines.erase(it) : std::next(it);
  return lines;
}

// The cleaner's scans, its fix and the record, from the command line and from the window.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "deletes system folders' contents: runs only in a throw-away prefix";
    ASSERT_TRUE(MakeFolders(kWork));
  }

  // Temporary files, a broken shortcut on the desktop and the registry seeds.
  static std::string PlantFindings() {
    const std::string desktop = ReadShellFolders().desktop;
    if (desktop.empty()) return "no desktop folder";
    if (!MakeFolders(TempFolder()) || !EmptyFolder(TempFolder())) return "cannot empty " + TempFolder();
    for (const char* name : kTempFiles) {
      if (!WriteFileOfSize(TempFolder() + name, 3000)) return std::string("cannot write ") + name;
    }
    const std::string target = std::string(kDoomed) + "gone.exe";
    if (!WriteFileOfSize(target, 10)) return "cannot write " + target;
    {
      ComApartment com;
      if (!com.Initialised() || !WriteShortcut(desktop + kBrokenShortcut, target)) return "cannot write the shortcut";
    }
    if (!EmptyFolder(kDoomed) || !RemoveDirectoryW(platform::Wide(kDoomed).c_str())) return "cannot remove the target";
    return SeedRegistry();
  }

  // What the seeds lie in: the registry trees, the temporary folder, the desktop.
  static std::set<std::string> SeededListing() {
    std::set<std::string> lines = SeededRegistryListing();
    for (const std::string& folder : {TempFolder(), ReadShellFolders().desktop}) {
      const std::set<std::string> listed = FolderListing(folder);
      lines.insert(listed.begin(), listed.end());
    }
    LeaveOutMenuEntries(lines);
    return lines;
  }

  // "/list FILE" into the suite's folder; its lines, or a line saying what failed.
  static std::set<std::string> List(const std::string& name) {
    const std::string file = kWork + name;
    const CommandRun run = RunCleaner("/list \"" + file + "\"");
    if (run.exitCode != 0u) return {"/list ended with " + (run.exitCode ? std::to_string(*run.exitCode) : "none")};
    return ListingLines(file);
  }

  static Record NewestRecord() {
    std::string problem;
    const std::string folder = NewestRestoreFolder(problem);
    return folder.empty() ? Record{} : ReadRecord(folder);
  }
};

// The help box, one cleaner at a time and the exit codes of what cannot be
// done: a suite of its own, so that each stays well inside a suite's time.
class CommandLineExits : public CommandLine {};

TEST_F(CommandLineExits, HelpOrAnUnknownArgumentShowsTheHelpBoxAndNothingElse) {
  for (const char* arguments : {"/?", "-LIST one two"}) {
    SCOPED_TRACE(arguments);
    Program program = Program::Start(CleanerExe(), {}, arguments);
    ASSERT_TRUE(program.Started());
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = FindMessageBox(program.Id())) != nullptr; }, 30000))
        << "no help box appeared";
    EXPECT_EQ(Text(box), "Information");
    EXPECT_EQ(MessageBoxText(box), autoclean::kCommandLineHelp);
    int visible = 0;
    for (HWND window : TopLevelWindows(program.Id())) visible += IsWindowVisible(window) ? 1 : 0;
    EXPECT_EQ(visible, 1) << "the box alone";
    ASSERT_TRUE(ClickButton(FindChild(box, IDOK)));
    EXPECT_EQ(program.WaitForExit(10000), 0u);
  }
  EXPECT_EQ(GetFileAttributesW(platform::Wide(BackupFolder()).c_str()), INVALID_FILE_ATTRIBUTES)
      << "no restore folder was made";
}

TEST_F(CommandLineExits, ASecondCleanerEndsWithThreeAndLeavesTheFirstOnesRestoreFolderAlone) {
  Cleaner first = StartCleaner();
  ASSERT_TRUE(first.main) << "the main window did not appear";
  ASSERT_TRUE(WaitForScanEnd(first.main));
  // A restore folder killed while it was written, as a fix of the first would
  // leave it for a moment: a start that settles removes it.
  const std::string unfinished = BackupFolder() + "2026-01-01 00-00-00\\";
  ASSERT_TRUE(WriteFileOfSize(unfinished + "fix-copy.txt", 10));
  for (const char* arguments : {"/auto", "/list C:\\veltrana-cli\\busy.txt", "/restore"}) {
    const CommandRun run = RunCleaner(arguments);
    EXPECT_EQ(run.exitCode, autoclean::kExitBusy) << arguments;
    EXPECT_FALSE(run.sawWindow) << arguments;
  }
  EXPECT_EQ(GetFileAttributesW(L"C:\\veltrana-cli\\busy.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(platform::Wide(unfinished + "fix-copy.txt").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the second cleaner settled the first one's folder";
  ASSERT_TRUE(ClickButton(FindChild(first.main, MainWindow::kButton1)));
  EXPECT_EQ(first.program.WaitForExit(10000), 0u);
  // Alone, a fix settles it.
  EXPECT_TRUE(RunCleaner("/auto").exitCode);
  EXPECT_EQ(GetFileAttributesW(platform::Wide(unfinished).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CommandLineExits, ASecondPlainStartBringsTheHiddenWindowForward) {
  Cleaner first = StartCleaner();
  ASSERT_TRUE(first.main) << "the main window did not appear";
  // A close request hides the window to the notification area.
  ASSERT_TRUE(PostMessageW(first.main, WM_CLOSE, 0, 0));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(first.main); }, 10000)) << "not hidden";
  ASSERT_TRUE(first.program.Running());
  const CommandRun second = RunCleaner("");
  EXPECT_EQ(second.exitCode, 0u);
  EXPECT_FALSE(second.sawWindow) << "the second start showed a window of its own";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(first.main) && GetForegroundWindow() == first.main; }, 10000))
      << "visible " << IsWindowVisible(first.main) << ", in front " << (GetForegroundWindow() == first.main);
  ASSERT_TRUE(ClickButton(FindChild(first.main, MainWindow::kButton1)));
  EXPECT_EQ(first.program.WaitForExit(10000), 0u);
}

TEST_F(CommandLine, AutoDoesWhatTheWindowsFixDoesAndListChangesNothing) {
  ASSERT_EQ(PlantFindings(), "");
  // "/list" changes nothing.
  const std::set<std::string> driveBefore = DriveWithoutWork();
  const std::set<std::string> seededBefore = SeededListing();
  const std::set<std::string> listed = List("before.txt");
  EXPECT_EQ(ListingDifference(driveBefore, DriveWithoutWork()), "") << "/list changed drive C";
  EXPECT_EQ(ListingDifference(seededBefore, SeededListing()), "") << "/list changed the seeds";
  const std::string desktop = ReadShellFolders().desktop;
  for (const std::string& line : {std::string("Ошибка ярлыка\t") + desktop + kBrokenShortcut,
                                  std::string("Временный файл\t") + TempFolder() + kTempFiles[1],
                                  std::string("Неверное расширение\tHKCR\\.вельтрана")})
    EXPECT_TRUE(listed.count(line)) << line;

  // The window's fix; its record names every finding listed.
  Cleaner cleaner = StartCleaner();
  ASSERT_TRUE(cleaner.main);
  ASSERT_TRUE(WaitForScanEnd(cleaner.main));
  FixOutcome outcome;
  ASSERT_EQ(PressFix(cleaner, outcome, 120000), "");
  const std::set<std::string> windowAfter = SeededListing();
  const Record windowRecord = NewestRecord();
  ASSERT_TRUE(windowRecord.found) << "the window's fix left no report.txt";
  std::set<std::string> recorded = windowRecord.removed;
  recorded.insert(windowRecord.left.begin(), windowRecord.left.end());
  recorded.insert(windowRecord.gone.begin(), windowRecord.gone.end());
  EXPECT_EQ(ListingDifference(listed, recorded), "");

  // The same seeds again, and "/auto": the same effects, with no window.
  ASSERT_EQ(PlantFindings(), "");
  ASSERT_EQ(ListingDifference(seededBefore, SeededListing()), "") << "seeded again otherwise";
  const std::set<std::string> autoBefore = List("before-auto.txt");
  const CommandRun fix = RunCleaner("/auto");
  EXPECT_EQ(fix.exitCode, autoclean::kExitDone);
  EXPECT_FALSE(fix.sawWindow) << "/auto showed a window, splash or message box";
  EXPECT_EQ(ListingDifference(windowAfter, SeededListing()), "") << "/auto did otherwise than the window";
  const Record record = NewestRecord();
  // The listing after it into a redirected output.
  const std::string redirected = std::string(kWork) + "stdout.txt";
  EXPECT_EQ(RunAndWait("\"" + CleanerExe() + "\" /list", redirected), 0);
  const std::set<std::string> autoAfter = ListingLines(redirected);
  ASSERT_TRUE(record.found) << "/auto left no report.txt";
  EXPECT_EQ(ListingDifference(Minus(autoBefore, autoAfter), record.removed), "");
  EXPECT_EQ(ListingDifference(Both(autoBefore, autoAfter), record.left), "");
  EXPECT_TRUE(record.gone.empty());
  EXPECT_FALSE(record.removed.empty());

  // Nothing left to do.
  EXPECT_EQ(RunCleaner("/auto").exitCode, autoclean::kExitDone);
}

TEST_F(CommandLineExits, ExitCodesOfWhatIsLeftAndWhatCannotBeMade) {
  ASSERT_EQ(PlantFindings(), "");
  {
    // A temporary file in use stays, and the record says so.
    const std::string held = TempFolder() + kTempFiles[0];
    UniqueFile open = HoldOpen(held);
    ASSERT_TRUE(open);
    EXPECT_EQ(RunCleaner("/auto").exitCode, autoclean::kExitLeft);
    const Record record = NewestRecord();
    EXPECT_TRUE(record.left.count("Временный файл\t" + held)) << "the record does not name the file left";
  }
  // A list that cannot be written.
  EXPECT_EQ(RunCleaner("/list C:\\veltrana-cli\\no-such-folder\\list.txt").exitCode, autoclean::kExitFailed);
  // A restore folder that cannot be made: nothing in the registry is removed.
  ASSERT_EQ(SeedRegistry(), "");
  const std::set<std::string> registryBefore = SeededRegistryListing();
  const std::string notAFolder = std::string(kWork) + "file";
  ASSERT_TRUE(WriteFileOfSize(notAFolder, 1));
  EXPECT_EQ(RunCleaner("/auto", {{"APPDATA", notAFolder + "\\AppData"}}).exitCode, autoclean::kExitFailed);
  EXPECT_EQ(ListingDifference(registryBefore, SeededRegistryListing()), "");
}

}  // namespace
}  // namespace wintest
