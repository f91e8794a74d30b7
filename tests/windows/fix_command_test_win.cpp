// "Устранить проблемы" from start to end: the counts of a seeded prefix, the
// progress of the command, its closing message, and afterwards exactly the
// found files, shortcuts, keys and values gone and nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win32/wide_text_win.h"
#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;

enum class Folder { UserTemp, WindowsTemp, Prefetch, Desktop, Programs, Startup, QuickLaunch };

struct Folders {
  std::string path[7];
  const std::string& operator[](Folder f) const { return path[static_cast<int>(f)]; }
};

Folders FindFolders() {
  const ShellFolders shell = ReadShellFolders();
  return {{TempFolder(), WindowsFolder() + "temp\\", WindowsFolder() + "Prefetch\\", shell.desktop, shell.programs,
           shell.startup, shell.quickLaunch}};
}

struct TempSeed {
  Folder folder;
  const char* name;
  long long size;
  bool listed;  // the scan lists it, so the fix command deletes it
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  bool heldOpen = false;
};

const TempSeed kTempSeeds[] = {
    {Folder::UserTemp, "setup.tmp", 3000, true},
    {Folder::UserTemp, "sub\\Журнал.log", 5000, true},
    {Folder::UserTemp, "held-open.bin", 4096, true, FILE_ATTRIBUTE_NORMAL, true},
    {Folder::UserTemp, "read-only.txt", 2048, true, FILE_ATTRIBUTE_READONLY},
    {Folder::WindowsTemp, "w.tmp", 10240, true},
    {Folder::Prefetch, "APP.PF", 2048, true},
    {Folder::Prefetch, "keep.txt", 1000, false},
};

// A file that is in use is listed but cannot be deleted; a read-only one goes.
bool Deletable(const TempSeed& item) {
  return item.listed && !item.heldOpen;
}

long long ListedKibibytes() {
  long long total = 0;
  for (const TempSeed& item : kTempSeeds) {
    if (item.listed && !item.heldOpen) total += item.size / 1024;
  }
  return total;
}

constexpr char kDoomed[] = "C:\\veltrana-doomed\\";
constexpr char kLiveShortcutFolder[] = "C:\\veltrana-live\\Folder";

enum class Target { LiveFile, LiveFolder, DeletedFile, DeletedFolder };

struct ShortcutSeed {
  Folder folder;
  const char* name;
  Target target;
  int rows;  // rows the scan records for it: a startup shortcut is listed twice
};

const ShortcutSeed kShortcutSeeds[] = {
    {Folder::QuickLaunch, "DEAD.LNK", Target::DeletedFile, 1},
    {Folder::QuickLaunch, "folder.lnk", Target::LiveFolder, 0},
    {Folder::Desktop, "gone.lnk", Target::DeletedFile, 1},
    {Folder::Desktop, "Мёртвый ярлык.lnk", Target::DeletedFolder, 1},
    {Folder::Desktop, "live.lnk", Target::LiveFile, 0},
    {Folder::Programs, "Tool\\dead-folder.lnk", Target::DeletedFolder, 1},
    {Folder::Programs, "app.lnk", Target::LiveFile, 0},
    {Folder::Startup, "autostart.lnk", Target::DeletedFile, 2},
};

int ShortcutRows() {
  int rows = 0;
  for (const ShortcutSeed& item : kShortcutSeeds) rows += item.rows;
  return rows;
}

// One look at the window while the command runs.
struct FixSample {
  int progress;
  bool fixEnabled;
};

class FixCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    folders_ = FindFolders();
    problem_ = SeedFilesAndShortcuts();
    if (!problem_.empty()) return;
    std::string problem;
    const std::optional<Counts> unseeded = CountWithoutFixing(&problem);
    if (!unseeded) {
      problem_ = "the run before the registry was seeded: " + problem;
      return;
    }
    registryBaseline_ = unseeded->registry;
    problem_ = SeedRegistry();
    if (problem_.empty()) problem_ = RunTheCommand();
    held_.clear();
  }

  static std::string SeedFilesAndShortcuts() {
    for (const std::string& folder : folders_.path) {
      if (folder.empty()) return "a shell folder value is missing";
    }
    // The startup folder lies inside the programs folder: make it after emptying that.
    for (Folder f : {Folder::UserTemp, Folder::WindowsTemp, Folder::Prefetch, Folder::Desktop, Folder::Programs,
                     Folder::Startup, Folder::QuickLaunch}) {
      if (!MakeFolders(folders_[f]) || !EmptyFolder(folders_[f])) return "cannot empty " + folders_[f];
    }
    if (!MakeFolders(folders_[Folder::Startup])) return "cannot make " + folders_[Folder::Startup];
    for (const TempSeed& item : kTempSeeds) {
      const std::string path = folders_[item.folder] + item.name;
      if (!WriteFileOfSize(path, item.size, item.attributes)) return "cannot write " + path;
      if (item.heldOpen) {
        held_.push_back(HoldOpen(path));
        if (!held_.back()) return "cannot hold " + path + " open";
      }
    }
    if (!WriteFileOfSize(kLiveFile, 100) || !MakeFolders(kLiveShortcutFolder)) return "cannot make the live targets";
    ComApartment com;
    if (!com.Initialised()) return "COM did not initialise";
    for (const ShortcutSeed& item : kShortcutSeeds) {
      const std::string link = folders_[item.folder] + item.name;
      MakeFolders(link.substr(0, link.find_last_of('\\') + 1));
      std::string target;
      switch (item.target) {
        case Target::LiveFile: target = kLiveFile; break;
        case Target::LiveFolder: target = kLiveShortcutFolder; break;
        case Target::DeletedFile:
          target = std::string(kDoomed) + "gone.exe";
          if (!WriteFileOfSize(target, 10)) return "cannot write " + target;
          break;
        case Target::DeletedFolder:
          target = std::string(kDoomed) + "Папка";
          if (!MakeFolders(target)) return "cannot make " + target;
          break;
      }
      if (!WriteShortcut(link, target)) return "cannot write the shortcut " + link;
    }
    if (!EmptyFolder(kDoomed) || !RemoveDirectoryW(platform::Wide(kDoomed).c_str()))
      return std::string("cannot remove ") + kDoomed;
    return std::string();
  }

  static std::set<std::string> Listing() {
    std::set<std::string> lines = SeededRegistryListing();
    for (const std::string& folder : folders_.path) {
      const std::set<std::string> listed = FolderListing(folder);
      lines.insert(listed.begin(), listed.end());
    }
    return lines;
  }

  // Starts the cleaner, reads its counts, runs the fix command and answers its
  // message; records what was seen on the way.
  static std::string RunTheCommand() {
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    counts_.registry = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel1)));
    counts_.shortcuts = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel9)));
    counts_.megabytes = Text(FindChild(cleaner.main, MainWindow::kLabel2));
    Sleep(300);
    SaveScreenshot("before-fix");
    before_ = Listing();

    HWND fix = FindChild(cleaner.main, MainWindow::kButton2);
    HWND bar = FindChild(cleaner.main, MainWindow::kProgressBar1);
    const DWORD pid = cleaner.program.Id();
    // Posted: a sent click would not come back before the closing message is answered.
    if (!PostMessageW(fix, BM_CLICK, 0, 0)) return "cannot click the fix button";
    HWND box = nullptr;
    const std::uint64_t start = NowMs();
    while (!(box = FindMessageBox(pid)) && NowMs() - start < 60000 && cleaner.program.Running()) {
      samples_.push_back({ProgressPosition(bar), IsWindowEnabled(fix) != 0});
      Sleep(5);
    }
    if (!box) return "no message box appeared";
    commandMs_ = NowMs() - start;
    Sleep(300);
    SaveScreenshot("fix-message");
    boxCaption_ = Text(box);
    boxText_ = MessageBoxText(box);
    boxButtons_ = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (_stricmp(ClassName(child).c_str(), "Button") == 0) ++boxButtons_;
    }
    progressAtMessage_ = ProgressPosition(bar);
    fixEnabledAtMessage_ = IsWindowEnabled(fix) != 0;
    if (!ClickButton(FindChild(box, IDOK))) return "cannot press OK";
    exitCode_ = cleaner.program.WaitForExit(5000);
    held_.clear();
    after_ = Listing();
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "deletes system folders' contents: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static Folders folders_;
  static std::vector<UniqueFile> held_;
  static std::string problem_;
  static int registryBaseline_;
  static Counts counts_;
  static std::set<std::string> before_, after_;
  static std::vector<FixSample> samples_;
  static std::uint64_t commandMs_;
  static std::string boxCaption_, boxText_;
  static int boxButtons_;
  static int progressAtMessage_;
  static bool fixEnabledAtMessage_;
  static std::optional<DWORD> exitCode_;
};

Folders FixCommand::folders_;
std::vector<UniqueFile> FixCommand::held_;
std::string FixCommand::problem_;
int FixCommand::registryBaseline_ = -1;
Counts FixCommand::counts_;
std::set<std::string> FixCommand::before_, FixCommand::after_;
std::vector<FixSample> FixCommand::samples_;
std::uint64_t FixCommand::commandMs_ = 0;
std::string FixCommand::boxCaption_, FixCommand::boxText_;
int FixCommand::boxButtons_ = 0;
int FixCommand::progressAtMessage_ = -1;
bool FixCommand::fixEnabledAtMessage_ = true;
std::optional<DWORD> FixCommand::exitCode_;

TEST_F(FixCommand, TheWindowCountsWhatWasSeeded) {
  EXPECT_EQ(counts_.shortcuts, ShortcutRows()) << "Label9";
  EXPECT_EQ(counts_.megabytes, MegabytesText(ListedKibibytes())) << "Label2";
  ASSERT_GE(registryBaseline_, 0);
  EXPECT_EQ(counts_.registry, registryBaseline_ + SeededRegistryFindings())
      << "Label1; the run before the registry was seeded counted " << registryBaseline_;
}

TEST_F(FixCommand, ShowsTheClosingMessageAndEnds) {
  EXPECT_EQ(boxCaption_, "Information");
  EXPECT_EQ(boxText_, "Очистка завершена. Проблемы безопастно устранены.");
  EXPECT_EQ(boxButtons_, 1) << "one OK button";
  ASSERT_TRUE(exitCode_) << "the program did not end after OK";
  EXPECT_EQ(*exitCode_, 0u);
}

TEST_F(FixCommand, TheBarMovesAndTheButtonStaysDisabledWhileItRuns) {
  ASSERT_FALSE(samples_.empty());
  EXPECT_TRUE(std::any_of(samples_.begin(), samples_.end(), [](const FixSample& s) { return s.progress == 45; }))
      << "the bar was never seen at 45";
  // The click is posted, and the program answers the bar's position before it
  // takes a posted message, so the first looks may come before the command:
  // the bar as the scan left it, the button enabled. The command has begun at
  // the first look with the bar moved (its first registry row sets 45) or the
  // button disabled.
  const auto begun = std::find_if(samples_.begin(), samples_.end(),
                                  [](const FixSample& s) { return s.progress != 100 || !s.fixEnabled; });
  for (auto s = begun; s != samples_.end(); ++s) {
    EXPECT_FALSE(s->fixEnabled) << "Button2 was enabled during the command, at look " << (s - samples_.begin())
                                << " of " << samples_.size();
    if (s->fixEnabled) break;
  }
  std::printf("[ fix      ] %d of %zu looks came before the program took the click\n",
              static_cast<int>(begun - samples_.begin()), samples_.size());
  EXPECT_FALSE(fixEnabledAtMessage_);
  // The last row is one of the user's values, which always moves the bar to 100.
  EXPECT_EQ(progressAtMessage_, 100);
  // Every registry row pauses 100 ms.
  EXPECT_GE(commandMs_, 100u * static_cast<unsigned>(registryBaseline_ + SeededRegistryFindings()));
}

TEST_F(FixCommand, ExactlyTheFoundItemsAreGone) {
  std::set<std::string> gone = RegistryLinesTheFixDeletes();
  for (const TempSeed& item : kTempSeeds) {
    if (Deletable(item)) gone.insert(folders_[item.folder] + item.name);
  }
  for (const ShortcutSeed& item : kShortcutSeeds) {
    if (item.rows > 0) gone.insert(folders_[item.folder] + item.name);
  }
  for (const std::string& line : gone) {
    ASSERT_TRUE(before_.count(line)) << "not in the listing before the command: " << line;
  }
  std::set<std::string> expected;
  std::set_difference(before_.begin(), before_.end(), gone.begin(), gone.end(),
                      std::inserter(expected, expected.end()));
  EXPECT_EQ(ListingDifference(expected, after_), "");
}

}  // namespace
}  // namespace wintest
