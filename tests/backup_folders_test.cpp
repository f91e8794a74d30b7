/*
 * Checks the making, pruning and settling of restore folders by running the real functions against
 * a fake file system and a fake registry, then looking at which files are left and what they hold.
 * A fix runs through RestoreFolder in a fixed order: entries are added, Write stores them in the
 * folder that MakeRestoreFolder gives, Begin and End bracket an entry's deletion, and Finish
 * closes the folder. A killed fix is played by stopping after Begin and calling
 * SettleRestoreFolders, as the next start would. The journal and the copy in the folder are what
 * carries the state from the killed run to that start.
 */
#include "autoclean/backup_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "autoclean/restore_folder.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "tests/registry_file_texts.h"

namespace autoclean {
namespace {

using namespace test;  // the registry file texts

TEST(BackupFoldersTest, NamesItsFolderByTheTimeAndFindsItBelowAppData) {
  // Single digits are padded with zeros, so comparing two names as text gives the same order as
  // comparing their times. Pruning depends on this.
  EXPECT_EQ(RestoreFolderName({2026, 1, 2, 3, 4, 5}), "2026-01-02 03-04-05");
  fake::FakeFileSystem files;
  files.SetEnvironment("APPDATA", "C:\\Users\\u\\AppData\\Roaming\\");
  // APPDATA ends in a backslash here and has none in the share test below. Both must come out with
  // exactly one before the next part of the path.
  EXPECT_EQ(BackupFolderPath(files), "C:\\Users\\u\\AppData\\Roaming\\Veltrana\\autoclean\\Backup\\");
  // Only a full path to a folder below a root is taken. A bare drive, with or without its
  // backslash, a relative path, one with ".." in it and one with the "\\?\" prefix all give an
  // empty path, so no folder is ever made from them.
  for (const char* hostile : {"", "C:", "C:\\", "relative\\dir", "C:\\Users\\..\\x", "\\\\?\\C:\\x"}) {
    files.SetEnvironment("APPDATA", hostile);
    EXPECT_EQ(BackupFolderPath(files), "") << hostile;
  }
  files.UnsetEnvironment("APPDATA");
  EXPECT_EQ(BackupFolderPath(files), "");
}

TEST(BackupFoldersTest, AnAppDataOnAShareIsMadeBelowTheSharesRoot) {
  fake::FakeFileSystem files;
  // Only the root of the share exists, so "u", "AppData" and the folders below have to be made on
  // the way. The walk must begin below "\\server\share", since a server name alone is not a folder
  // that could be made.
  files.AddFolder("\\\\server\\share");
  files.SetEnvironment("APPDATA", "\\\\server\\share\\u\\AppData");
  const std::string backup = BackupFolderPath(files);
  ASSERT_EQ(backup, "\\\\server\\share\\u\\AppData\\Veltrana\\autoclean\\Backup\\");
  RestoreFolder folder;
  ASSERT_TRUE(folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe")));
  EXPECT_TRUE(folder.Write(files, MakeRestoreFolder(files, backup, {2026, 12, 16, 20, 5, 9})));
  EXPECT_TRUE(files.Exists(backup + "2026-12-16 20-05-09\\registry.reg"));
}

// Names compare as times; the folder just written may be named before older
// ones when the clock was set back.
TEST(BackupFoldersTest, PruningKeepsTheFolderJustWrittenAndWhatIsNamedAfterIt) {
  // What goes is the surplus over ten, but only from folders named before the current one. Three
  // before and twelve after make 16 with the current one, a surplus of 6, yet just the 3 earlier
  // ones may go. Eight before and five after make 14, so 4 go and 4 earlier ones stay.
  struct Case {
    const char* what;
    int before, after;  // folders named before and after the current one
    int removed;        // how many of the first are removed
  };
  const Case cases[] = {
      {"ten named later", 0, 10, 0},
      {"twelve named later, three before", 3, 12, 3},
      {"five later, eight before", 8, 5, 4},
      {"all before", 12, 0, 3},
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    const std::string backup = "C:\\B\\";
    const std::string current = RestoreFolderName({2026, 6, 15, 12, 0, 0});
    files.AddFile(backup + current + "\\registry.reg");
    // The day is 1 + i, so i runs from the oldest name to the newest. January 2026 lies before the
    // current name and January 2027 after it, whatever the counts.
    for (int i = 0; i < c.before; ++i) files.AddFile(backup + RestoreFolderName({2026, 1, 1 + i, 0, 0, 0}) + "\\r");
    for (int i = 0; i < c.after; ++i) files.AddFile(backup + RestoreFolderName({2027, 1, 1 + i, 0, 0, 0}) + "\\r");
    RemoveOldRestoreFolders(files, backup, current);
    EXPECT_TRUE(files.Exists(backup + current)) << c.what;
    // The oldest go first: with 3 removed out of 12, the folders for i = 0, 1 and 2 are gone and i
    // = 3 is the first to stay.
    for (int i = 0; i < c.before; ++i) {
      EXPECT_EQ(files.Exists(backup + RestoreFolderName({2026, 1, 1 + i, 0, 0, 0})), i >= c.removed) << c.what << i;
    }
    for (int i = 0; i < c.after; ++i)
      EXPECT_TRUE(files.Exists(backup + RestoreFolderName({2027, 1, 1 + i, 0, 0, 0}))) << c.what << i;
  }
}

TEST(BackupFoldersTest, OnlyTheTenNewestRestoreFoldersAreKeptAndNothingElseIsTouched) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  const std::string backup = "C:\\B\\";
  std::vector<std::string> made;
  // 7 and 12 share no factor, so (i * 7) % 12 takes each value from 0 to 11 once. The days are
  // made in the order 1, 8, 3, 10, 5, 12 and so on, with none twice.
  for (int i = 0; i < 12; ++i) {
    // Made out of order: the names, not the making, say which are newest.
    const std::string name = RestoreFolderName({2026, 12, 1 + (i * 7) % 12, 10, 0, 0});
    files.AddFile(backup + name + "\\registry.reg");
    files.AddFile(backup + name + "\\shortcuts\\x.lnk");
  }
  // A name with a number after it counts as a restore folder too and sorts right after the plain
  // name of the same time.
  files.AddFile(backup + "2026-12-01 10-00-00 (2)\\registry.reg");
  files.AddFile(backup + "notes.txt");
  // The name starts with a date but has no time after it, so it is the user's own folder and must
  // neither be removed nor counted.
  files.AddFile(backup + "2020-01-01 mine\\keep.txt");
  // The name is a proper one and the oldest of all, so it would be the first to go if names alone
  // decided. The reparse attribute has to be looked at as well, because what lies behind a link
  // belongs to another place.
  files.AddFolder(backup + "2020-01-01 00-00-00", platform::kAttrDirectory | platform::kAttrReparsePoint);
  RemoveOldRestoreFolders(files, backup, "");
  for (int day = 1; day <= 12; ++day) {
    const std::string name = RestoreFolderName({2026, 12, day, 10, 0, 0});
    // Ten of the 13 stay, so three go: day 1, its "(2)" and day 2. Day 3 is the oldest one kept.
    EXPECT_EQ(files.Exists(backup + name), day > 2) << name;  // 13 in all, the (2) among them
  }
  EXPECT_FALSE(files.Exists(backup + "2026-12-01 10-00-00 (2)"));
  EXPECT_TRUE(files.Exists(backup + "notes.txt"));
  EXPECT_TRUE(files.Exists(backup + "2020-01-01 mine\\keep.txt"));
  EXPECT_TRUE(files.Exists(backup + "2020-01-01 00-00-00")) << "a folder link is no restore folder of ours";
}

// Only the folders a fix left unsettled are touched at the next start.
TEST(SettleRestoreFoldersTest, LeavesFinishedAndOlderFoldersAsTheyAre) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  fake::FakeRegistry registry;
  const std::string backup = "C:\\B\\";
  const std::string older = backup + "2025-01-01 00-00-00\\";
  // Neither a journal nor a copy lies here, which marks a finished folder. Its text must come
  // through byte for byte.
  files.AddFile(older + "registry.reg");
  files.SetContents(older + "registry.reg",
                    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n@=\"C:\\\\x.exe\"\r\n\r\n");
  const std::string writing = backup + "2026-01-01 00-00-00\\";  // killed while it was written
  // A copy with no journal beside it: the fix had not begun to delete, so there is nothing to
  // restore and the whole folder goes, shortcuts included.
  files.AddFile(writing + "fix-copy.txt");
  files.AddFile(writing + "shortcuts\\a.lnk");
  const std::string finishing = backup + "2026-01-02 00-00-00\\";  // killed while it was finished
  files.AddFile(finishing + "registry.reg");
  // A journal with no copy: the restore file is already in its final form, and only the journal is
  // left to take away.
  files.AddFile(finishing + "fix-journal.txt");
  const std::string garbled = backup + "2026-01-03 00-00-00\\";  // a journal that is no journal of ours
  files.AddFile(garbled + "fix-copy.txt");
  files.SetContents(garbled + "fix-copy.txt", "Veltrana fix copy 1\r\n");
  files.AddFile(garbled + "fix-journal.txt");
  // The journal names entry 7, but the copy above holds its heading line and no entries. The two
  // do not fit together, so neither can be used to rewrite anything.
  files.SetContents(garbled + "fix-journal.txt", "+7\r\n");
  SettleRestoreFolders(files, registry, backup);
  EXPECT_EQ(files.Contents(older + "registry.reg"),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n@=\"C:\\\\x.exe\"\r\n\r\n");
  EXPECT_FALSE(files.Exists(writing));
  EXPECT_TRUE(files.Exists(finishing + "registry.reg"));
  EXPECT_FALSE(files.Exists(finishing + "fix-journal.txt"));
  EXPECT_TRUE(files.Exists(garbled + "fix-journal.txt")) << "what cannot be read is left alone";
  EXPECT_TRUE(files.Exists(garbled + "fix-copy.txt"));
}

// The entry under way when the fix was killed stays in the restore file only
// when it is gone, looked for where it really lives: the 32-bit view reaches
// the machine's Wow6432Node keys by the names without it.
TEST(SettleRestoreFoldersTest, TheEntryUnderWayStaysOnlyWhenItIsGone) {
  struct Case {
    const char* what;
    bool redirected;  // the 32-bit view
    bool deleted;
  };
  const Case cases[] = {{"the native view, still there", false, false},
                        {"the native view, deleted", false, true},
                        {"the 32-bit view, still there", true, false},
                        {"the 32-bit view, deleted", true, true}};
  for (const Case& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    fake::FakeRegistry registry;
    // With this the registry answers as it does to a 32-bit program: "SOFTWARE\Tool32" leads to
    // the key stored below Wow6432Node. The restore file still names the key by its full path, so
    // the settle has to translate before it looks.
    if (c.redirected) registry.Redirect(platform::RootKey::LocalMachine, "SOFTWARE", "SOFTWARE\\Wow6432Node");
    registry.SetString(platform::RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "Exe", "C:\\gone.exe");
    RestoreFolder folder;
    const std::size_t id =
        folder.AddRegistry(Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tool32", "Exe", "C:\\gone.exe")).value();
    ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9})));
    // No End follows, so the journal shows this entry as begun and its outcome as unknown. Only
    // the registry can tell whether the deletion took place.
    ASSERT_TRUE(folder.Begin(files, id));
    if (c.deleted) {
      auto key = registry.Make(platform::RootKey::LocalMachine, platform::RegistryAccess::All);
      // The key is opened by the name that this view uses. Both names reach the same stored key.
      ASSERT_TRUE(key->OpenKey(c.redirected ? "\\SOFTWARE\\Tool32" : "\\SOFTWARE\\Wow6432Node\\Tool32")) << c.what;
      ASSERT_TRUE(key->DeleteValue("Exe"));
    } else {
      // The data differs from what was backed up, yet the value counts as still there. Keeping the
      // entry would let a later restore put the old data over the newer.
      registry.SetString(platform::RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "Exe", "C:\\newer.exe");
    }
    // Killed here; the next start.
    SettleRestoreFolders(files, registry, "C:\\B\\");
    const std::string file = files.Contents(folder.Folder() + "registry.reg");
    // The restore file is UTF-16, so the name "Exe" is sought with a zero byte after each letter,
    // and the length 6 is given because a plain literal would end at the first zero. The capital E
    // matters: the path "gone.exe" must not match.
    EXPECT_EQ(file.find(std::string("E\0x\0e\0", 6)) != std::string::npos, c.deleted) << c.what;
    EXPECT_FALSE(files.Exists(folder.Folder() + "fix-journal.txt")) << c.what;
  }
}

// Every file below `root` with its bytes, to tell a folder left as it stands.
std::vector<std::string> Snapshot(const fake::FakeFileSystem& files, const std::string& root) {
  // Path and bytes go into one line, so a file added, removed or changed makes two snapshots
  // differ.
  std::vector<std::string> lines;
  for (const std::string& path : files.List(root)) lines.push_back(path + " = " + files.Contents(path));
  return lines;
}

// A fix killed while a value was under way, and the value written anew since:
// a settle that cannot rewrite the restore file keeps the journal and the
// copy, and the next start, when it can, takes the value out of the file.
TEST(SettleRestoreFoldersTest, ARestoreFileThatCannotBeRewrittenKeepsTheJournalAndTheCopy) {
  // The cases below break files by this path before any folder has been written, so it is spelled
  // out here. The test later asserts that the folder really got this name; otherwise the failures
  // would strike elsewhere and prove nothing.
  const std::string made = "C:\\B\\2026-12-16 20-05-09\\";
  struct Case {
    const char* what;
    std::function<void(fake::FakeFileSystem&)> fail;
    std::function<void(fake::FakeFileSystem&)> mend;  // none: left failing
  };
  // The new text is written to registry.reg.new first and then takes the place of registry.reg, so
  // either name can stop the rewrite. The shortcut list is a separate file, and a failure there
  // has to hold back the clean-up just the same.
  const Case cases[] = {
      {"registry.reg.new taken by a folder", [&](fake::FakeFileSystem& f) { f.AddFolder(made + "registry.reg.new"); },
       [&](fake::FakeFileSystem& f) { f.RemoveFolder(made + "registry.reg.new"); }},
      {"the restore file locked", [&](fake::FakeFileSystem& f) { f.Lock(made + "registry.reg"); },
       [&](fake::FakeFileSystem& f) { f.Lock(made + "registry.reg", false); }},
      {"no room for the new file", [&](fake::FakeFileSystem& f) { f.DenyWrites(made + "registry.reg.new"); }, nullptr},
      {"the shortcut list locked", [&](fake::FakeFileSystem& f) { f.Lock(made + "shortcuts.txt"); },
       [&](fake::FakeFileSystem& f) { f.Lock(made + "shortcuts.txt", false); }},
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    files.AddFile("C:\\Desktop\\a.lnk");
    fake::FakeRegistry registry;
    registry.SetString(platform::RootKey::CurrentUser, "\\SOFTWARE\\A", "Exe", "C:\\gone.exe");
    RestoreFolder folder;
    const std::size_t shortcut = folder.AddShortcut("C:\\Desktop\\a.lnk").value();
    const std::size_t value =
        folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "Exe", "C:\\gone.exe")).value();
    ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9})));
    ASSERT_EQ(folder.Folder(), made);
    // The shortcut goes through Begin, the deletion and End, so it is settled and has to stay in
    // the restore files. The value below gets no further than Begin, so this one folder holds both
    // a done entry and an open one.
    ASSERT_TRUE(folder.Begin(files, shortcut));
    ASSERT_TRUE(files.DeleteFile("C:\\Desktop\\a.lnk"));
    folder.End(files, shortcut, true);
    ASSERT_TRUE(folder.Begin(files, value));
    // Killed here; another program writes the value anew.
    registry.SetString(platform::RootKey::CurrentUser, "\\SOFTWARE\\A", "Exe", "C:\\newer.exe");
    c.fail(files);
    SettleRestoreFolders(files, registry, "C:\\B\\");
    // Both files are needed to work out the restore file again. Were either dropped after a failed
    // rewrite, the open entry would stay in registry.reg for good and a restore would overwrite
    // the newer value.
    EXPECT_TRUE(files.Exists(made + "fix-journal.txt")) << c.what;
    EXPECT_TRUE(files.Exists(made + "fix-copy.txt")) << c.what;
    EXPECT_TRUE(files.Exists(made + "shortcuts\\a.lnk")) << c.what;
    // The object of the killed fix still knows its entries, so its Finish can be tried while the
    // failure lasts. It must report false and keep the same files.
    EXPECT_FALSE(folder.Finish(files)) << c.what << ": the fix's own finish fails alike";
    EXPECT_TRUE(files.Exists(made + "fix-journal.txt")) << c.what;
    EXPECT_TRUE(files.Exists(made + "fix-copy.txt")) << c.what;
    // An empty std::function tests as false, so the case with nullptr ends here.
    if (!c.mend) continue;
    c.mend(files);
    SettleRestoreFolders(files, registry, "C:\\B\\");
    EXPECT_FALSE(files.Exists(made + "fix-journal.txt")) << c.what;
    EXPECT_FALSE(files.Exists(made + "fix-copy.txt")) << c.what;
    // Only the header is left: the value was the sole registry entry, and it exists again. The
    // deleted shortcut keeps both its line in the list and its stored file.
    EXPECT_EQ(ProgramText(files.Contents(made + "registry.reg")), std::string(kHeader) + "\r\n")
        << c.what << ": the value written since is not put back over";
    EXPECT_EQ(files.Contents(made + "shortcuts.txt"), "a.lnk\tC:\\Desktop\\a.lnk\r\n") << c.what;
    EXPECT_TRUE(files.Exists(made + "shortcuts\\a.lnk")) << c.what;
  }
}

TEST(BackupFoldersTest, ANameTakenByAFileIsPassedOverForTheNextFree) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  // Files and folders block a name alike. The plain name, "(2)" and "(3)" are taken here, so the
  // search has to go on to "(4)".
  files.AddFile("C:\\B\\2026-12-16 20-05-09");
  files.AddFile("C:\\B\\2026-12-16 20-05-09 (2)");
  files.AddFolder("C:\\B\\2026-12-16 20-05-09 (3)");
  RestoreFolder folder;
  folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe"));
  ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9})));
  EXPECT_EQ(folder.Folder(), "C:\\B\\2026-12-16 20-05-09 (4)\\");
  // The journal is there as soon as Write returns, before any Begin.
  EXPECT_TRUE(files.Exists(folder.Folder() + "fix-journal.txt"));
}

// A copy or journal that cannot be read leaves its folder as it stands, and
// the folders after it are settled all the same.
TEST(SettleRestoreFoldersTest, ACopyOrJournalThatCannotBeReadLeavesItsFolderAsItStands) {
  struct Case {
    const char* what;
    std::function<void(std::string& copy, std::string& journal)> spoil;
  };
  // The first string is given its length, 6, because it starts with a zero byte and would
  // otherwise be empty. Taking one byte off the journal leaves its last line without a proper end,
  // as a write broken off would. The copy cut short shows that paired digits alone do not prove a
  // copy whole.
  const Case cases[] = {
      {"a garbage journal", [](std::string&, std::string& journal) { journal = std::string("\x00\xff+x\r\n", 6); }},
      {"a journal cut short", [](std::string&, std::string& journal) { journal.pop_back(); }},
      {"a garbage copy", [](std::string& copy, std::string&) { copy = "Veltrana fix copy 1\r\nR\tzz\r\n"; }},
      // Cut inside the data, where the digits still pair up.
      {"a copy cut short", [](std::string& copy, std::string&) { copy.resize(copy.size() - 6); }},
      {"a copy of no entries", [](std::string& copy, std::string&) { copy = "Veltrana fix copy 1\r\n"; }},
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    fake::FakeRegistry registry;
    std::vector<RestoreFolder> folders(2);
    // The second folder is named one second later, 20-05-10, so it sorts after the spoilt one. The
    // registry never holds the value, which therefore counts as deleted in both.
    for (int second = 0; second < 2; ++second) {
      RestoreFolder& folder = folders[second];
      const std::size_t id =
          folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "Exe", "C:\\gone-for-good.exe")).value();
      ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9 + second})));
      ASSERT_TRUE(folder.Begin(files, id));  // killed here; the value is gone
    }
    const std::string spoilt = folders[0].Folder();
    std::string copy = files.Contents(spoilt + "fix-copy.txt"), journal = files.Contents(spoilt + "fix-journal.txt");
    c.spoil(copy, journal);
    files.SetContents(spoilt + "fix-copy.txt", copy);
    files.SetContents(spoilt + "fix-journal.txt", journal);
    // Taken after the spoiling, so the comparison shows what the settles did and not what the test
    // did.
    const std::vector<std::string> before = Snapshot(files, spoilt);
    // Three starts, as the folder stays unreadable and is met again each time. The record must not
    // grow with them.
    for (int start = 0; start < 3; ++start) SettleRestoreFolders(files, registry, "C:\\B\\");
    EXPECT_EQ(Snapshot(files, spoilt), before) << c.what;
    const std::string record = ProgramText(files.Contents("C:\\B\\unsettled.txt"));
    // The extra character is the tab, so the whole name has to match and not just the start of a
    // longer one such as "... (2)".
    EXPECT_EQ(record.compare(0, folders[0].Name().size() + 1, folders[0].Name() + "\t"), 0) << c.what;
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << c.what << ": named once, at the first start";
    EXPECT_FALSE(files.Exists(folders[1].Folder() + "fix-journal.txt")) << c.what << ": the next folder settled";
    // "good" in UTF-16, from the data "gone-for-good.exe". The value is gone, so its entry must
    // survive in the folder that could be settled.
    EXPECT_NE(files.Contents(folders[1].Folder() + "registry.reg").find(std::string("g\0o\0o\0d\0", 8)),
              std::string::npos)
        << c.what;
  }
}

// The record is the user's to read and keep: what it held stays, and a file
// there that is not such a record is not written over.
TEST(SettleRestoreFoldersTest, AnUnreadableFolderIsNamedOnceInARecordThatKeepsWhatItHeld) {
  // Text outside ASCII, to show that an earlier line keeps its letters when the record is read and
  // written again.
  const std::string earlier = "2026-12-01 10-00-00\tпапка оставлена как есть\r\n";
  const struct {
    const char* what;
    std::string record;  // before the settle; empty: none
    std::string after;   // the record's program text after it; empty: as it was
  } cases[] = {
      {"no record yet", "", "2026-12-16 20-05-09\t"},
      {"a record of an earlier start", UnicodeFileText(earlier), earlier + "2026-12-16 20-05-09\t"},
      {"a file that is no record", "not a record", ""},
  };
  for (const auto& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    fake::FakeRegistry registry;
    RestoreFolder folder;
    folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "Exe", "C:\\x.exe"));
    ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9})));
    // An entry number with no line end, so the journal cannot be read, while the copy from Write
    // stays whole.
    files.SetContents(folder.Folder() + "fix-journal.txt", "+0");
    if (!c.record.empty()) {
      files.AddFile("C:\\B\\unsettled.txt");
      files.SetContents("C:\\B\\unsettled.txt", c.record);
    }
    // The second settle finds the folder named in the record already and must add nothing.
    SettleRestoreFolders(files, registry, "C:\\B\\");
    SettleRestoreFolders(files, registry, "C:\\B\\");
    const std::string record = files.Contents("C:\\B\\unsettled.txt");
    // Compared as raw bytes, because a file that is not a record must not even be encoded anew.
    if (c.after.empty()) {
      EXPECT_EQ(record, c.record) << c.what;
      continue;
    }
    const std::string text = ProgramText(record);
    // Only the start is compared, up to the tab after the folder's name; the wording that follows
    // is left open.
    EXPECT_EQ(text.compare(0, c.after.size(), c.after), 0) << c.what << ": " << text;
    // The expected text stops before the end of its last line, hence the + 1: one line with no
    // earlier record, two with one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(c.after.begin(), c.after.end(), '\n') + 1)
        << c.what;
  }
}

}  // namespace
}  // namespace autoclean
