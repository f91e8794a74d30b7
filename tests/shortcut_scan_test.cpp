/*
 * Tests the search for broken shortcuts from the shell folders named in the registry to the
 * findings shown. A scan reads the four folder values, walks each folder with its subfolders,
 * collects the shortcut files and tests each one's target; ShowShortcuts then puts the result into
 * the window. The fixture replaces the registry, file system, shell links and system with fakes,
 * so a test sets up folders and shortcuts first and scans afterwards. Many cases guard one rule:
 * when it is doubtful whether a target is gone, the shortcut is not a finding.
 */
#include "autoclean/shortcut_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "autoclean/main_window.h"
#include "autoclean/path_parts.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_shell_links.h"
#include "platform/fake/fake_system.h"

namespace autoclean {
namespace {

using platform::RootKey;

// Records the folders asked to be enumerated, in order.
class WalkRecordingFiles : public fake::FakeFileSystem {
 public:
  std::vector<std::string> patterns;

  void ForEachEntry(const std::string& pattern,
                    const std::function<void(const platform::DirectoryEntry&)>& visit) override {
    // Recorded before the call is passed on, so a folder that is empty or doesn't exist still
    // shows that it was asked for.
    patterns.push_back(pattern);
    FakeFileSystem::ForEachEntry(pattern, visit);
  }
};

const char kAppData[] = "C:\\Users\\u\\AppData\\Roaming";
// This one ends in a backslash and the other folders don't, so the expected paths and patterns
// below add a separator only for those. No registry value names it: the scan derives it from
// AppData.
const char kQuickLaunch[] = "C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\";
const char kDesktop[] = "C:\\Users\\u\\Desktop";
const char kPrograms[] = "C:\\Users\\u\\Start Menu\\Programs";
const char kStartup[] = "C:\\Users\\u\\Start Menu\\Programs\\Startup";

class ShortcutScanTest : public ::testing::Test {
 protected:
  // Gives each test four shell folders that exist and are empty. The volume is added before any
  // folder is put on it.
  ShortcutScanTest() {
    files.AddVolume('C', 0x1234);
    SetFolder("AppData", kAppData);
    SetFolder("Desktop", kDesktop);
    SetFolder("Programs", kPrograms);
    SetFolder("Startup", kStartup);
  }

  void SetFolder(const char* value, const std::string& path) {
    // Value and folder are set together, so a test that calls nothing else has a registry that
    // agrees with the disk.
    registry.SetString(RootKey::CurrentUser, kShellFoldersKey, value, path);
    files.AddFolder(path);
  }

  // A shortcut file at `path` pointing at `target`.
  void AddShortcut(const std::string& path, const std::string& target) {
    // Both halves are needed: the file is what the walk finds, the link entry is what the shell
    // answers when the file is resolved.
    files.AddFile(path, 500);
    links.Add(path, target);
  }

  // The scan as start-up runs it, and shows it.
  void Scan() {
    // The scan only fills the lists, and the window changes in the second step. If the scan
    // throws, the window is therefore left as it was.
    ScanShortcuts(shortcuts, cleaner);
    ShowShortcuts(window, shortcuts);
  }

  // The ShortcutFindings rows' paths.
  TextList FindingPaths() const {
    TextList paths;
    for (const ListRow& row : ShortcutFindingRows(shortcuts)) {
      EXPECT_EQ(row.caption, "Ошибка ярлыка");
      EXPECT_EQ(row.subItems.size(), 1u);
      // Uses at() so that a row without a sub-item throws instead of reading past the end; the
      // expectation above doesn't stop the test.
      paths.push_back(row.subItems.at(0));
    }
    return paths;
  }

  WalkRecordingFiles files;
  fake::FakeRegistry registry;
  fake::FakeShellLinks links;
  fake::FakeSystem system;
  fake::FakeDialogs dialogs;
  fake::FakeApplication application;
  // Comes after the fakes because members are initialised in the order of declaration. `files` is
  // passed twice, for the walk and for looking at targets; tests in which the two differ build
  // their own services.
  CleanerServices cleaner{{files, system, dialogs, application}, registry, links, files};
  MainWindow window;
  Shortcuts shortcuts;
};

TEST_F(ShortcutScanTest, WalksTheFourFoldersInOrderKeepingLnkFilesOfAnyCase) {
  AddShortcut(std::string(kDesktop) + "\\Editor.lnk", "C:\\gone.exe");
  AddShortcut(std::string(kDesktop) + "\\Tools\\Deep.LNK", "C:\\gone.exe");
  files.AddFile(std::string(kDesktop) + "\\notes.txt");
  // Contains ".lnk" but doesn't end in it, so it must not be listed.
  files.AddFile(std::string(kDesktop) + "\\old.lnk.bak");
  AddShortcut(std::string(kQuickLaunch) + "Browser.Lnk", "C:\\gone.exe");
  AddShortcut(std::string(kPrograms) + "\\Game.lnk", "C:\\gone.exe");
  // Rows of an earlier scan. The exact comparisons below fail if a new scan adds to the old lists
  // instead of replacing them.
  shortcuts.files = {"stale row"};
  shortcuts.broken = {BrokenShortcut{"stale", "row"}};

  Scan();

  EXPECT_EQ(shortcuts.files, (TextList{
                                 std::string(kQuickLaunch) + "Browser.Lnk",
                                 std::string(kDesktop) + "\\Editor.lnk",
                                 std::string(kDesktop) + "\\Tools\\Deep.LNK",
                                 std::string(kPrograms) + "\\Game.lnk",
                             }));
  // Startup is walked twice, once as a subfolder of Programs and once as a shell folder of its
  // own. The Tools folder is walked before the scan leaves the desktop.
  EXPECT_EQ(files.patterns, (std::vector<std::string>{
                                std::string(kQuickLaunch) + "*.*",
                                std::string(kDesktop) + "\\*.*",
                                std::string(kDesktop) + "\\Tools\\*.*",
                                std::string(kPrograms) + "\\*.*",
                                std::string(kPrograms) + "\\Startup\\*.*",
                                std::string(kStartup) + "\\*.*",
                            }));
  EXPECT_EQ(FindingPaths(), shortcuts.files) << "every target is gone, in list order";
  for (const BrokenShortcut& shortcut : shortcuts.broken) EXPECT_EQ(shortcut.target, "C:\\gone.exe");
  EXPECT_EQ(window.Label9.Text(), "4");
  EXPECT_EQ(system.sleeps, (std::vector<unsigned>{100, 100}));
  // The scan must close the registry key it read the folder values from.
  EXPECT_EQ(registry.OpenKeyCount(), 0);
}

TEST_F(ShortcutScanTest, StartupInsideProgramsGivesTwoRowsForOneBrokenShortcut) {
  const std::string startupLink = std::string(kStartup) + "\\Agent.lnk";
  AddShortcut(startupLink, "C:\\Program Files\\Agent\\agent.exe");
  Scan();
  // The file is reached by both walks and duplicates are not removed, so one shortcut gives two
  // rows and counts as 2 in the label.
  EXPECT_EQ(shortcuts.files, (TextList{startupLink, startupLink}));
  EXPECT_EQ(FindingPaths(), (TextList{startupLink, startupLink}));
  EXPECT_EQ(window.Label9.Text(), "2");
}

TEST_F(ShortcutScanTest, TargetsTable) {
  struct Case {
    const char* what;
    std::string target;
    bool broken;
  };
  files.AddFile("C:\\Apps\\tool.exe");
  files.AddFolder("C:\\Data\\Photos");
  // The first column also serves as the shortcut's file name, so it must be unique and valid in a
  // path. A shortcut without a file-system target, whose target is empty here, is not broken, as
  // there is nothing that could be missing.
  const Case cases[] = {
      {"existing file", "C:\\Apps\\tool.exe", false},
      {"existing folder", "C:\\Data\\Photos", false},
      {"deleted file", "C:\\Apps\\removed.exe", true},
      {"deleted folder", "C:\\Data\\Old", true},
      {"drive with no volume", "Q:\\Setup\\setup.exe", true},
      {"share not available", "\\\\server\\share\\doc.txt", true},
      {"no file-system target", "", false},
  };
  for (const Case& c : cases) {
    AddShortcut(std::string(kDesktop) + "\\" + c.what + ".lnk", c.target);
  }
  Scan();
  TextList expected;
  for (const Case& c : cases) {
    if (c.broken) expected.push_back(std::string(kDesktop) + "\\" + c.what + ".lnk");
  }
  // The order is compared too: the findings must come in the order of the table, which for the
  // broken rows is also alphabetical.
  EXPECT_EQ(FindingPaths(), expected);
  // Four rows of the table are broken; a new broken row changes this number.
  EXPECT_EQ(window.Label9.Text(), "4");
}

TEST_F(ShortcutScanTest, ShortcutObjectErrorsAndUnloadableFilesAreSkippedQuietly) {
  const std::string failing = std::string(kDesktop) + "\\a failing.lnk";
  const std::string garbage = std::string(kDesktop) + "\\b garbage.lnk";
  const std::string broken = std::string(kDesktop) + "\\c broken.lnk";
  files.AddFile(failing);
  // The file exists, but asking the shell about it raises an error, which the scan has to swallow.
  links.Fail(failing);
  files.AddFile(garbage);  // not a shortcut the shell can load
  AddShortcut(broken, "C:\\gone.exe");
  Scan();
  // All three files are listed, since listing goes by name alone. The broken one stands last, so
  // finding it shows that the two failures before it didn't end the scan.
  EXPECT_EQ(shortcuts.files.size(), 3u);
  EXPECT_EQ(FindingPaths(), TextList{broken});
  EXPECT_EQ(window.Label9.Text(), "1");
}

TEST_F(ShortcutScanTest, TargetsAreTestedThroughTheTargetFileSystem) {
  // The target lies where only the native view of the file system sees it.
  AddShortcut(std::string(kDesktop) + "\\Native.lnk", "C:\\WINDOWS\\System32\\native.exe");
  AddShortcut(std::string(kDesktop) + "\\Gone.lnk", "C:\\WINDOWS\\System32\\gone.exe");
  fake::FakeFileSystem native;
  native.AddVolume('C', 0x1234);
  native.AddFile("C:\\WINDOWS\\System32\\native.exe");
  // The last argument is the file system for targets. `files` knows neither target, so testing
  // there would report both shortcuts; `native` knows one and leaves only Gone.lnk.
  ScanShortcuts(shortcuts, CleanerServices{{files, system, dialogs, application}, registry, links, native});
  EXPECT_EQ(FindingPaths(), TextList{std::string(kDesktop) + "\\Gone.lnk"});
}

TEST_F(ShortcutScanTest, ATargetIsMissingOnlyWhenMissingInBothViewsAndLookedAt) {
  struct Case {
    const char* target;
    bool broken;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\System32\\native.exe", false},  // only 64-bit programs see it
      {"C:\\WINDOWS\\System32\\wow.exe", false},     // SysWOW64 to this program
      {"C:\\WINDOWS\\System32\\drivers", false},     // a folder in the native view
      {"C:\\Private\\tool.exe", false},              // cannot be looked at
      {"C:\\WINDOWS\\System32\\gone.exe", true},
  };
  fake::FakeFileSystem native;
  native.AddVolume('C', 0x1234);
  native.AddFile("C:\\WINDOWS\\System32\\native.exe");
  native.AddFolder("C:\\WINDOWS\\System32\\drivers");
  native.AddFile("C:\\WINDOWS\\SysWOW64\\wow.exe");
  // Whether the tool is there can't be told from a denied folder, and that is not enough to call
  // it missing.
  native.Deny("C:\\Private");
  // Shows the same disk as a 32-bit program sees it, with System32 leading to SysWOW64. The plain
  // name of wow.exe is found only through this view, and native.exe only through the other.
  fake::Wow64View own(native);
  for (const Case& c : cases) {
    // The link is named after the target's last part, as in "native.exe.lnk", which gives each
    // case a file of its own.
    const std::string link = std::string(kDesktop) + "\\" + FilePart(c.target) + ".lnk";
    AddShortcut(link, c.target);
    const CleanerServices bothViews{{files, system, dialogs, application}, registry, links, FileViews(own, &native)};
    EXPECT_EQ(IsBrokenShortcut(bothViews, link), c.broken) << c.target;
  }
}

// A shortcut named with fullwidth full stops and reverse solidus comes back
// from the enumeration as "..\\Old.lnk", a shortcut outside the folder.
TEST_F(ShortcutScanTest, NamesThatComeBackAsPathSyntaxAreLeftOut) {
  AddShortcut("C:\\Users\\u\\Old.lnk", "C:\\gone.exe");
  AddShortcut(std::string(kDesktop) + "\\fullwidth.lnk", "C:\\gone.exe");
  files.ListAs(std::string(kDesktop) + "\\fullwidth.lnk", "..\\Old.lnk");
  AddShortcut(std::string(kDesktop) + "\\Plain.lnk", "C:\\gone.exe");
  Scan();
  EXPECT_EQ(shortcuts.files, TextList{std::string(kDesktop) + "\\Plain.lnk"});
  EXPECT_EQ(FindingPaths(), TextList{std::string(kDesktop) + "\\Plain.lnk"});
}

TEST_F(ShortcutScanTest, AMissingOrEmptyShellFolderIsLeftOut) {
  struct Case {
    const char* value;
    bool missing;  // else present and empty
  };
  const Case cases[] = {
      {"AppData", true},  {"AppData", false},  {"Desktop", true},
      {"Desktop", false}, {"Programs", false}, {"Startup", true},
  };
  for (const Case& c : cases) {
    // Each case has its own file system and registry, so the patterns of one don't count for the
    // next. The folders themselves are not created; the scan asks for them all the same.
    WalkRecordingFiles fs;
    fs.AddVolume('C', 1);
    fake::FakeRegistry reg;
    for (const std::string name : {"AppData", "Desktop", "Programs", "Startup"}) {
      // Three outcomes: another value gets a folder named after itself, the tested one is either
      // written as an empty text or not written at all.
      if (name != c.value)
        reg.SetString(RootKey::CurrentUser, kShellFoldersKey, name, "C:\\Users\\u\\" + name);
      else if (!c.missing)
        reg.SetString(RootKey::CurrentUser, kShellFoldersKey, name, "");
    }
    Shortcuts found;
    ScanShortcuts(found, CleanerServices{{fs, system, dialogs, application}, reg, links, fs});
    ASSERT_EQ(fs.patterns.size(), 3u) << c.value;
    for (const std::string& p : fs.patterns) {
      // An empty value that was not left out would give a pattern without this beginning, such as
      // one for the root of the drive.
      EXPECT_EQ(p.rfind("C:\\Users\\u\\", 0), 0u) << c.value << ": " << p;
      // Each folder carries the name of its value, so this proves that the three walks belong to
      // the other three values.
      EXPECT_EQ(p.find(std::string("\\") + c.value), std::string::npos) << c.value << ": " << p;
    }
  }
}

TEST_F(ShortcutScanTest, NoShellFoldersKeyWalksNothing) {
  fake::FakeRegistry empty;
  // Lies in the root of the drive, where a walk would find it if missing values were taken as
  // empty paths.
  files.AddFile("C:\\stray.lnk");
  ScanShortcuts(shortcuts, CleanerServices{{files, system, dialogs, application}, empty, links, files});
  ShowShortcuts(window, shortcuts);
  EXPECT_TRUE(files.patterns.empty());
  EXPECT_TRUE(shortcuts.files.empty());
  EXPECT_TRUE(shortcuts.broken.empty());
  EXPECT_EQ(window.Label9.Text(), "0");
  // The pauses don't depend on what is found: they are the same two as in a full scan.
  EXPECT_EQ(system.sleeps, (std::vector<unsigned>{100, 100}));
}

TEST_F(ShortcutScanTest, ExpandableValuesAreTakenAsStored) {
  registry.SetExpandString(RootKey::CurrentUser, kShellFoldersKey, "Desktop", "%USERPROFILE%\\Desktop");
  // The variable is defined, so the pattern below stays unexpanded because the scan takes the text
  // as stored, not for want of a value.
  files.SetEnvironment("USERPROFILE", "C:\\Users\\u");
  Scan();
  EXPECT_NE(std::find(files.patterns.begin(), files.patterns.end(), "%USERPROFILE%\\Desktop\\*.*"),
            files.patterns.end());
}

TEST_F(ShortcutScanTest, AShellFolderValueThatIsNotTextEndsTheScanWithAnError) {
  AddShortcut(std::string(kDesktop) + "\\Editor.lnk", "C:\\gone.exe");
  // Replaces the text set by the fixture with a number, while the values for the other folders
  // stay good.
  registry.SetDword(RootKey::CurrentUser, kShellFoldersKey, "Programs", 7);
  shortcuts.broken = {BrokenShortcut{"earlier", "finding"}};
  EXPECT_THROW(Scan(), platform::RegistryError);
  // The shortcut on the desktop is not listed either: the bad value stops the scan before any file
  // reaches the list.
  EXPECT_TRUE(shortcuts.files.empty());
  EXPECT_EQ(shortcuts.broken.size(), 1u) << "the scan ended before the findings were emptied";
  EXPECT_EQ(window.Label9.Text(), "0");
  // Only the first of the usual two pauses has happened, so it comes before the point where the
  // scan fails.
  EXPECT_EQ(system.sleeps, std::vector<unsigned>{100});
  // The key is closed even though the scan is left by an exception.
  EXPECT_EQ(registry.OpenKeyCount(), 0);
}

// Shortcuts and folders whose Unicode names or targets the code page cannot
// hold, and names Windows reads as another: none is a finding, whatever is
// missing under the look-alike name.
TEST_F(ShortcutScanTest, LookAlikeNamesAndTargetsAreNeverFindings) {
  const std::string desktop = std::string(kDesktop) + "\\";
  // The target "C:\Résumé.txt" is there; IShellLinkA gives "C:\Resume.txt".
  files.AddFile("C:\\Resume-e-acute.txt");
  files.AddFile(desktop + "Resume.lnk", 500);
  // The last argument marks the target as not exact: the text is only a look-alike of the real
  // path. That C:\Resume.txt doesn't exist is then no proof that the target is gone.
  links.Add(desktop + "Resume.lnk", "C:\\Resume.txt", false);
  // A shortcut named "Café.lnk", listed as "Cafe.lnk", beside a broken "Cafe.lnk".
  files.AddFile(desktop + "Cafe-e-acute.lnk");
  files.ListAs(desktop + "Cafe-e-acute.lnk", "Cafe.lnk");
  // A folder "b." beside a folder link "b" to where broken shortcuts live.
  AddShortcut("C:\\Elsewhere\\other.lnk", "C:\\gone.exe");
  files.MakeLink(desktop + "b", "C:\\Elsewhere");
  // Windows drops a trailing full stop, so a path through "b." would be read as one through "b"
  // and reach the broken shortcut in Elsewhere.
  files.AddFolder(desktop + "b.");
  const std::string broken = desktop + "Broken.lnk";
  AddShortcut(broken, "C:\\gone.exe");
  Scan();
  // Resume.lnk has a sound name, so it is listed, and only its target is in doubt. The file listed
  // as Cafe.lnk and the shortcut behind "b" don't even reach the list.
  EXPECT_EQ(shortcuts.files, (TextList{desktop + "Resume.lnk", broken}));
  EXPECT_EQ(FindingPaths(), TextList{broken});
  EXPECT_EQ(window.Label9.Text(), "1");
}

TEST(ResolveShortcutTest, AMissingShortcutFileIsNotHandedToTheShell) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  fake::FakeShellLinks links;
  // The fake shell knows this link although the file is not there yet, so the empty result can
  // only come from the check on the file.
  links.Add("C:\\ghost.lnk", "C:\\target.exe");
  EXPECT_EQ(ResolveShortcut(files, links, "C:\\ghost.lnk").path, "");
  EXPECT_TRUE(links.resolved.empty());
  // With the file in place the same call gives the target, which shows that nothing else had held
  // it back.
  files.AddFile("C:\\ghost.lnk");
  EXPECT_EQ(ResolveShortcut(files, links, "C:\\ghost.lnk").path, "C:\\target.exe");
}

}  // namespace
}  // namespace autoclean
