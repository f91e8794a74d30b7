/*
 * Runs RestoreFolder against a fake file system and checks the files it leaves after each stage.
 * Entries are added first and come back as indices, then Write copies them into a folder named
 * after the given time. Begin and End bracket each deletion, and End's last argument says whether
 * the deletion succeeded. Finish then reduces the folder to what was really removed. The remaining
 * tests cover copy names that collide and a Write that fails partway.
 */
#include "autoclean/restore_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "autoclean/backup_folders.h"
#include "platform/fake/fake_file_system.h"
#include "tests/registry_file_texts.h"

namespace autoclean {
namespace {

using namespace test;  // the registry file texts

// The restore files name only what was removed, and the one entry under way.
TEST(RestoreFolderTest, CopiesEverythingFirstAndEndsWithExactlyWhatWasRemoved) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  files.AddFolder("C:\\AppData");
  // The length is given because the bytes contain NULs; built from the literal alone, the string
  // would end after "L".
  const std::string bytes("L\0\0\0\x01\x14\x02\xff", 8);
  const char* paths[] = {"C:\\Desktop\\Старый.lnk", "C:\\Programs\\старый.LNK", "C:\\Desktop\\Other.lnk"};
  for (const char* path : paths) {
    files.AddFile(path);
    // Appending the path makes each file's contents unique, so a copy shows which shortcut it was
    // taken from.
    files.SetContents(path, bytes + path);
  }
  RestoreFolder folder;
  std::vector<std::size_t> shortcuts;
  for (const char* path : paths) shortcuts.push_back(folder.AddShortcut(path).value());
  EXPECT_EQ(folder.AddShortcut(paths[0]), shortcuts[0]) << "listed twice, copied once";
  // This entry has a value name, while the next one has an empty name, the key's default value,
  // which the .reg format writes as @.
  const std::size_t kept = folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "Kept", "C:\\k.exe")).value();
  const std::size_t removed = folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe")).value();
  const std::string backup = "C:\\AppData\\Veltrana\\autoclean\\Backup\\";
  ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, backup, {2026, 12, 16, 20, 5, 9})));
  const std::string made = backup + "2026-12-16 20-05-09\\";
  EXPECT_EQ(folder.Folder(), made);
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(std::string(kHeader) + "\r\n")) << "nothing removed yet";
  EXPECT_EQ(files.Contents(made + "shortcuts.txt"), "");
  EXPECT_EQ(files.Contents(made + "shortcuts\\Старый.lnk"), bytes + paths[0]);
  EXPECT_EQ(files.Contents(made + "shortcuts\\старый (2).LNK"), bytes + paths[1]) << "names differ in case only";
  EXPECT_EQ(files.Contents(made + "shortcuts\\Other.lnk"), bytes + paths[2]);
  EXPECT_TRUE(files.Exists(made + "fix-copy.txt"));

  // Backslashes are doubled inside .reg data, so C:\x.exe is stored as C:\\x.exe, and each of
  // those is escaped once more for C++.
  const std::string removedLine = "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n@=\"C:\\\\x.exe\"\r\n";
  // Begin comes before the deletion: the entry is already in registry.reg and its index in the
  // journal while the outcome is still open.
  ASSERT_TRUE(folder.Begin(files, removed));
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(kHeader + removedLine + "\r\n")) << "under way";
  EXPECT_EQ(files.Contents(made + "fix-journal.txt"), "+" + std::to_string(removed) + "\r\n");
  folder.End(files, removed, true);
  ASSERT_TRUE(folder.Begin(files, kept));
  // A false result takes the entry back out, so registry.reg returns to naming only the removed
  // one.
  folder.End(files, kept, false);
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(kHeader + removedLine + "\r\n")) << "its deletion failed";
  EXPECT_FALSE(folder.Begin(files, removed)) << "removed already";
  // The third shortcut, Other.lnk, is never begun; it stands for one that stayed, and its copy
  // must be gone after Finish.
  for (std::size_t i : {0, 1}) {
    ASSERT_TRUE(folder.Begin(files, shortcuts[i]));
    folder.End(files, shortcuts[i], true);
  }
  // Each line holds the copy's name, a tab and the original path, which is how "старый (2).LNK"
  // leads back to its real name.
  EXPECT_EQ(files.Contents(made + "shortcuts.txt"),
            "Старый.lnk\tC:\\Desktop\\Старый.lnk\r\n"
            "старый (2).LNK\tC:\\Programs\\старый.LNK\r\n");
  folder.Finish(files);
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(kHeader + removedLine + "\r\n"));
  EXPECT_EQ(files.Contents(made + "shortcuts.txt"),
            "Старый.lnk\tC:\\Desktop\\Старый.lnk\r\n"
            "старый (2).LNK\tC:\\Programs\\старый.LNK\r\n");
  std::vector<std::string> left = files.List(made);
  // Sorted so that the comparison doesn't depend on listing order; "shortcuts.txt" precedes the
  // folder's contents because '.' sorts before '\'.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{made + "registry.reg", made + "shortcuts", made + "shortcuts.txt",
                                            made + "shortcuts\\Старый.lnk", made + "shortcuts\\старый (2).LNK"}))
      << "the copy of what stayed, the private copy and the journal are gone";

  // The first folder still exists, so the same time must yield a new name rather than mix two
  // fixes.
  RestoreFolder second;
  second.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe"));
  ASSERT_TRUE(second.Write(files, MakeRestoreFolder(files, backup, {2026, 12, 16, 20, 5, 9})));
  EXPECT_EQ(second.Folder(), backup + "2026-12-16 20-05-09 (2)\\") << "a second fix in the same second";
  second.Finish(files);
  EXPECT_EQ(files.List(second.Folder()), std::vector<std::string>{second.Folder() + "registry.reg"})
      << "no shortcut list nor folder without a shortcut removed";
}

TEST(RestoreFolderTest, CopyNamesThatDifferOnlyInTheCaseOfAnyLetterOfTheCodePageGetNumbers) {
  // These capitals lie outside the run from А to Я, so lowering case by that run's fixed distance
  // would miss them.
  const char* pairs[][2] = {{"Ї.lnk", "ї.lnk"},         {"Інші.lnk", "інші.lnk"}, {"Ўзор.lnk", "ўзор.lnk"},
                            {"Ґанок.lnk", "ґанок.lnk"}, {"Єва.lnk", "єва.lnk"},   {"Љуба.lnk", "љуба.lnk"}};
  for (const auto& pair : pairs) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    files.AddFile(std::string("C:\\Desktop\\") + pair[0]);
    files.AddFile(std::string("C:\\Programs\\") + pair[1]);
    RestoreFolder folder;
    EXPECT_TRUE(folder.AddShortcut(std::string("C:\\Desktop\\") + pair[0]));
    EXPECT_TRUE(folder.AddShortcut(std::string("C:\\Programs\\") + pair[1]));
    ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9}))) << pair[0];
    // Cutting the four characters of ".lnk" leaves the stem, since the number goes before the
    // extension: "ї.lnk" becomes "ї (2).lnk".
    const std::string stem(pair[1], std::string(pair[1]).size() - 4);
    EXPECT_TRUE(files.Exists(folder.Folder() + "shortcuts\\" + stem + " (2).lnk")) << pair[1];
  }
}

TEST(RestoreFolderTest, AFolderThatCannotBeWrittenWhollyLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeFileSystem&)> arrange;
  };
  // The path in the last case spells out the time passed to Write below; the two must change
  // together.
  const Case cases[] = {
      {"no folder may be made", [](fake::FakeFileSystem& f) { f.DenyWrites("C:\\AppData"); }},
      {"the shortcut copy fails", [](fake::FakeFileSystem& f) { f.Lock("C:\\Desktop\\a.lnk"); }},
      {"the list cannot be written",
       [](fake::FakeFileSystem& f) { f.DenyWrites("C:\\AppData\\Backup\\2026-12-16 20-05-09\\shortcuts.txt"); }},
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    files.AddFolder("C:\\AppData\\Backup");
    files.AddFile("C:\\Desktop\\a.lnk");
    c.arrange(files);
    RestoreFolder folder;
    folder.AddShortcut("C:\\Desktop\\a.lnk");
    EXPECT_FALSE(folder.Write(files, MakeRestoreFolder(files, "C:\\AppData\\Backup\\", {2026, 12, 16, 20, 5, 9})))
        << c.what;
    // Backup existed beforehand and stays, but the dated folder inside it must be gone too, not
    // merely emptied.
    EXPECT_EQ(files.List("C:\\AppData\\Backup"), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
}  // namespace autoclean
