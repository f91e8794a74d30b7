#include "autoclean/restore_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "autoclean/backup_folders.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/windows_1251.h"

namespace autoclean {
namespace {

// The registry file of the program's text `text`: its byte-order mark, then
// each character in UTF-16LE.
std::string Unicode(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    const char16_t unit = platform::Utf16Unit(c);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

const char kHeader[] = "Windows Registry Editor Version 5.00\r\n";

// The program's text of a registry file, its hex lines joined; "?" for a
// character Windows-1251 lacks.
std::string ProgramText(const std::string& file) {
  EXPECT_EQ(file.compare(0, 2, "\xFF\xFE"), 0) << "the byte-order mark";
  std::u16string wide;
  for (std::size_t i = 2; i + 1 < file.size(); i += 2)
    wide += static_cast<char16_t>(static_cast<unsigned char>(file[i]) | static_cast<unsigned char>(file[i + 1]) << 8);
  std::string text = platform::ShownWindows1251(wide.data(), wide.size());
  for (std::size_t at; (at = text.find("\\\r\n  ")) != std::string::npos;) text.erase(at, 5);
  return text;
}

// A string value as the registry holds it: the text and its NUL.
RegistryCopy Value(const std::string& key, const std::string& name, const std::string& text) {
  RegistryCopy copy;
  copy.key = key;
  copy.name = name;
  copy.data = text + std::string(1, '\0');
  return copy;
}

// The names and texts that are hard to write, and the line each must give.
struct HardValue {
  const char* name;
  const char* text;
  const char* line;
};
const HardValue kHardValues[] = {
    {"", "C:\\Gone\\tool.exe", "@=\"C:\\\\Gone\\\\tool.exe\""},
    {"Quote\"d", "\"C:\\Gone\\a b.exe\" -x", "\"Quote\\\"d\"=\"\\\"C:\\\\Gone\\\\a b.exe\\\" -x\""},
    {"back\\slash\\", "C:\\Gone\\", "\"back\\\\slash\\\\\"=\"C:\\\\Gone\\\\\""},
    {"Путь программы", "C:\\Удалено\\программа.exe", "\"Путь программы\"=\"C:\\\\Удалено\\\\программа.exe\""},
    {"[x]=@", "=;\t#", "\"[x]=@\"=\"=;\t#\""},
    {"empty", "", "\"empty\"=\"\""},
};

TEST(RegistryFileTextTest, WritesEachHardNameAndTextEscapedUnderItsKey) {
  std::vector<RegistryCopy> copies;
  std::string expected = std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Veltrana Тест]\r\n";
  for (const HardValue& value : kHardValues) {
    copies.push_back(Value("HKEY_CURRENT_USER\\SOFTWARE\\Veltrana Тест", value.name, value.text));
    expected += std::string(value.line) + "\r\n";
  }
  EXPECT_EQ(RegistryFileText(copies), Unicode(expected + "\r\n"));
}

// The bytes themselves, against the Unicode code points of the letters, so
// that no code page of the machine writing or importing the file plays a part.
TEST(RegistryFileTextTest, IsUtf16LeWithItsByteOrderMarkWhateverTheLetters) {
  const std::string file = RegistryFileText({Value("HKEY_CURRENT_USER\\Ключ", "Имя", "C:\\Ёж.exe")});
  const std::string expected = std::string("\xFF\xFE") + std::string("W\0i\0n\0", 6);
  EXPECT_EQ(file.compare(0, expected.size(), expected), 0);
  const std::string key("\x1a\x04\x3b\x04\x4e\x04\x47\x04", 8);  // Ключ: U+041A U+043B U+044E U+0447
  const std::string name("\x18\x04\x3c\x04\x4f\x04", 6);         // Имя
  const std::string text("\x01\x04\x36\x04", 4);                 // Ёж
  for (const std::string& part : {key, name, text}) EXPECT_NE(file.find(part), std::string::npos);
  EXPECT_EQ(file.size() % 2, 0u);
  EXPECT_EQ(file.substr(file.size() - 8), std::string("\r\0\n\0\r\0\n\0", 8)) << "CRLF, and the blank line at the end";
}

TEST(RegistryFileTextTest, GroupsValuesByKeyInOrderAndWritesEmptyKeysAsKeys) {
  RegistryCopy extension;
  extension.key = "HKEY_CURRENT_USER\\Software\\Classes\\.veltrana";
  extension.wholeKey = true;
  RegistryCopy binary = Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B", "Bin", "");
  binary.type = 3;
  binary.data = std::string("\x00\xff\x10", 3);
  const std::vector<RegistryCopy> copies = {
      Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B", "One", "C:\\1.exe"),
      extension,
      Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B", "Two", "C:\\2.exe"),
      binary,
  };
  EXPECT_EQ(RegistryFileText(copies),
            Unicode(std::string(kHeader) + "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\r\n"
                                           "\"One\"=\"C:\\\\1.exe\"\r\n"
                                           "\"Two\"=\"C:\\\\2.exe\"\r\n"
                                           "\"Bin\"=hex(3):00,ff,10\r\n"
                                           "\r\n[HKEY_CURRENT_USER\\Software\\Classes\\.veltrana]\r\n"
                                           "\r\n"));
}

TEST(RegistryFileTextTest, LongHexDataIsBrokenIntoContinuedLines) {
  RegistryCopy copy = Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "Expand", std::string(40, 'a'));
  copy.type = 2;
  const std::string file = RegistryFileText({copy});
  std::string text;
  for (std::size_t i = 2; i < file.size(); i += 2) text += file[i];
  const std::string prefix = "\"Expand\"=hex(2):";
  ASSERT_NE(text.find(prefix), std::string::npos);
  const std::string body = text.substr(text.find(prefix) + prefix.size());
  std::size_t lines = 0, digits = 0;
  for (std::size_t start = 0; start < body.size();) {
    const std::size_t end = body.find("\r\n", start);
    const std::string line = body.substr(start, end - start);
    if (line.empty()) break;
    EXPECT_LE(line.size() + (lines == 0 ? prefix.size() : 0), 80u) << line;
    for (char c : line) digits += (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    ++lines;
    start = end + 2;
  }
  EXPECT_GT(lines, 1u);
  EXPECT_EQ(digits, 41u * 2 * 2) << "every byte of the UTF-16 text";
}

// Only one line of text followed by its NUL comes back from the text form as it
// was; any other string keeps every byte in the hex(1) form.
TEST(RegistryFileTextTest, AStringThatIsNotOneLineOfTextIsWrittenByteForByte) {
  struct Case {
    const char* what;
    std::string data;
    const char* line;
  };
  const Case cases[] = {
      {"a plain text", std::string("C:\\a.exe\0", 9), "\"V\"=\"C:\\\\a.exe\""},
      {"more after the first NUL", std::string("C:\\a.exe\0x\0", 11),
       "\"V\"=hex(1):43,00,3a,00,5c,00,61,00,2e,00,65,00,78,00,65,00,00,00,78,00,00,00"},
      {"no terminator", "C:\\a.exe", "\"V\"=hex(1):43,00,3a,00,5c,00,61,00,2e,00,65,00,78,00,65,00"},
      {"a line break", std::string("C:\\a\r\n\0", 7), "\"V\"=hex(1):43,00,3a,00,5c,00,61,00,0d,00,0a,00,00,00"},
      {"Cyrillic and the byte the table leaves unassigned", std::string("Я\x98\0\xFF\0", 5),
       "\"V\"=hex(1):2f,04,98,00,00,00,4f,04,00,00"},
      {"no data", "", "\"V\"=hex(1):"},
  };
  for (const Case& c : cases) {
    RegistryCopy copy = Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "V", "");
    copy.data = c.data;
    EXPECT_EQ(ProgramText(RegistryFileText({copy})),
              std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n" + c.line + "\r\n\r\n")
        << c.what;
  }
}

TEST(RegistryFileTextTest, WhatAnImportCouldNotGiveBackIsRefused) {
  struct Case {
    std::string key;
    std::string name;
    bool writable;
  };
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\SOFTWARE\\A", "", true},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\A", "V", true},
      {"HKEY_CURRENT_USER\\SOFTWARE\\A", "two\r\nlines", false},
      {"HKEY_CURRENT_USER\\SOFTWARE\\A\nB", "V", false},
      {"HKEY_CURRENT_USER", "V", false},
      {"HKEY_CURRENT_USER\\", "V", false},
      {"HKEY_CURRENT_USER\\A\\\\B", "V", false},
      {"HKEY_USERS\\S-1-5-21-1\\A", "V", false},
      {"HKEY_CLASSES_ROOT\\.x", "V", false},
      {"\\SOFTWARE\\A", "V", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanBeWritten(Value(c.key, c.name, "C:\\x.exe")), c.writable) << c.key;
  RegistryCopy lines = Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "V", "C:\\x.exe\nmore");
  EXPECT_TRUE(CanBeWritten(lines)) << "written byte for byte";
}

TEST(RestoreFolderTest, NamesItsFolderByTheTimeAndFindsItBelowAppData) {
  EXPECT_EQ(RestoreFolderName({2026, 1, 2, 3, 4, 5}), "2026-01-02 03-04-05");
  fake::FakeFileSystem files;
  files.SetEnvironment("APPDATA", "C:\\Users\\u\\AppData\\Roaming\\");
  EXPECT_EQ(BackupFolderPath(files), "C:\\Users\\u\\AppData\\Roaming\\Veltrana\\autoclean\\Backup\\");
  for (const char* hostile : {"", "C:", "C:\\", "relative\\dir", "C:\\Users\\..\\x", "\\\\?\\C:\\x"}) {
    files.SetEnvironment("APPDATA", hostile);
    EXPECT_EQ(BackupFolderPath(files), "") << hostile;
  }
  files.UnsetEnvironment("APPDATA");
  EXPECT_EQ(BackupFolderPath(files), "");
}

// The restore files name only what was removed, and the one entry under way.
TEST(RestoreFolderTest, CopiesEverythingFirstAndEndsWithExactlyWhatWasRemoved) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  files.AddFolder("C:\\AppData");
  const std::string bytes("L\0\0\0\x01\x14\x02\xff", 8);
  const char* paths[] = {"C:\\Desktop\\Старый.lnk", "C:\\Programs\\старый.LNK", "C:\\Desktop\\Other.lnk"};
  for (const char* path : paths) {
    files.AddFile(path);
    files.SetContents(path, bytes + path);
  }
  RestoreFolder folder;
  std::vector<std::size_t> shortcuts;
  for (const char* path : paths) shortcuts.push_back(folder.AddShortcut(path).value());
  EXPECT_EQ(folder.AddShortcut(paths[0]), shortcuts[0]) << "listed twice, copied once";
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

  const std::string removedLine = "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n@=\"C:\\\\x.exe\"\r\n";
  ASSERT_TRUE(folder.Begin(files, removed));
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(kHeader + removedLine + "\r\n")) << "under way";
  EXPECT_EQ(files.Contents(made + "fix-journal.txt"), "+" + std::to_string(removed) + "\r\n");
  folder.End(files, removed, true);
  ASSERT_TRUE(folder.Begin(files, kept));
  folder.End(files, kept, false);
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(kHeader + removedLine + "\r\n")) << "its deletion failed";
  EXPECT_FALSE(folder.Begin(files, removed)) << "removed already";
  for (std::size_t i : {0, 1}) {
    ASSERT_TRUE(folder.Begin(files, shortcuts[i]));
    folder.End(files, shortcuts[i], true);
  }
  EXPECT_EQ(files.Contents(made + "shortcuts.txt"),
            "Старый.lnk\tC:\\Desktop\\Старый.lnk\r\n"
            "старый (2).LNK\tC:\\Programs\\старый.LNK\r\n");
  folder.Finish(files);
  EXPECT_EQ(files.Contents(made + "registry.reg"), Unicode(kHeader + removedLine + "\r\n"));
  EXPECT_EQ(files.Contents(made + "shortcuts.txt"),
            "Старый.lnk\tC:\\Desktop\\Старый.lnk\r\n"
            "старый (2).LNK\tC:\\Programs\\старый.LNK\r\n");
  std::vector<std::string> left = files.List(made);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{made + "registry.reg", made + "shortcuts", made + "shortcuts.txt",
                                            made + "shortcuts\\Старый.lnk", made + "shortcuts\\старый (2).LNK"}))
      << "the copy of what stayed, the private copy and the journal are gone";

  RestoreFolder second;
  second.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe"));
  ASSERT_TRUE(second.Write(files, MakeRestoreFolder(files, backup, {2026, 12, 16, 20, 5, 9})));
  EXPECT_EQ(second.Folder(), backup + "2026-12-16 20-05-09 (2)\\") << "a second fix in the same second";
  second.Finish(files);
  EXPECT_EQ(files.List(second.Folder()), std::vector<std::string>{second.Folder() + "registry.reg"})
      << "no shortcut list nor folder without a shortcut removed";
}

TEST(RestoreFolderTest, CopyNamesThatDifferOnlyInTheCaseOfAnyLetterOfTheCodePageGetNumbers) {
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
    const std::string stem(pair[1], std::string(pair[1]).size() - 4);
    EXPECT_TRUE(files.Exists(folder.Folder() + "shortcuts\\" + stem + " (2).lnk")) << pair[1];
  }
}

TEST(RestoreFolderTest, AnAppDataOnAShareIsMadeBelowTheSharesRoot) {
  fake::FakeFileSystem files;
  files.AddFolder("\\\\server\\share");
  files.SetEnvironment("APPDATA", "\\\\server\\share\\u\\AppData");
  const std::string backup = BackupFolderPath(files);
  ASSERT_EQ(backup, "\\\\server\\share\\u\\AppData\\Veltrana\\autoclean\\Backup\\");
  RestoreFolder folder;
  ASSERT_TRUE(folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe")));
  EXPECT_TRUE(folder.Write(files, MakeRestoreFolder(files, backup, {2026, 12, 16, 20, 5, 9})));
  EXPECT_TRUE(files.Exists(backup + "2026-12-16 20-05-09\\registry.reg"));
}

TEST(RestoreFolderTest, AFolderThatCannotBeWrittenWhollyLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeFileSystem&)> arrange;
  };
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
    EXPECT_EQ(files.List("C:\\AppData\\Backup"), std::vector<std::string>{}) << c.what;
  }
}

// Names compare as times; the folder just written may be named before older
// ones when the clock was set back.
TEST(RestoreFolderTest, PruningKeepsTheFolderJustWrittenAndWhatIsNamedAfterIt) {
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
    for (int i = 0; i < c.before; ++i) files.AddFile(backup + RestoreFolderName({2026, 1, 1 + i, 0, 0, 0}) + "\\r");
    for (int i = 0; i < c.after; ++i) files.AddFile(backup + RestoreFolderName({2027, 1, 1 + i, 0, 0, 0}) + "\\r");
    RemoveOldRestoreFolders(files, backup, current);
    EXPECT_TRUE(files.Exists(backup + current)) << c.what;
    for (int i = 0; i < c.before; ++i) {
      EXPECT_EQ(files.Exists(backup + RestoreFolderName({2026, 1, 1 + i, 0, 0, 0})), i >= c.removed) << c.what << i;
    }
    for (int i = 0; i < c.after; ++i)
      EXPECT_TRUE(files.Exists(backup + RestoreFolderName({2027, 1, 1 + i, 0, 0, 0}))) << c.what << i;
  }
}

TEST(RestoreFolderTest, OnlyTheTenNewestRestoreFoldersAreKeptAndNothingElseIsTouched) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  const std::string backup = "C:\\B\\";
  std::vector<std::string> made;
  for (int i = 0; i < 12; ++i) {
    // Made out of order: the names, not the making, say which are newest.
    const std::string name = RestoreFolderName({2026, 12, 1 + (i * 7) % 12, 10, 0, 0});
    files.AddFile(backup + name + "\\registry.reg");
    files.AddFile(backup + name + "\\shortcuts\\x.lnk");
  }
  files.AddFile(backup + "2026-12-01 10-00-00 (2)\\registry.reg");
  files.AddFile(backup + "notes.txt");
  files.AddFile(backup + "2020-01-01 mine\\keep.txt");
  files.AddFolder(backup + "2020-01-01 00-00-00", platform::kAttrDirectory | platform::kAttrReparsePoint);
  RemoveOldRestoreFolders(files, backup, "");
  for (int day = 1; day <= 12; ++day) {
    const std::string name = RestoreFolderName({2026, 12, day, 10, 0, 0});
    EXPECT_EQ(files.Exists(backup + name), day > 2) << name;  // 13 in all, the (2) among them
  }
  EXPECT_FALSE(files.Exists(backup + "2026-12-01 10-00-00 (2)"));
  EXPECT_TRUE(files.Exists(backup + "notes.txt"));
  EXPECT_TRUE(files.Exists(backup + "2020-01-01 mine\\keep.txt"));
  EXPECT_TRUE(files.Exists(backup + "2020-01-01 00-00-00")) << "a folder link is no restore folder of ours";
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// Only the folders a fix left unsettled are touched at the next start.
TEST(SettleRestoreFoldersTest, LeavesFinishedAndOlderFoldersAsTheyAre) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  fake::FakeRegistry registry;
  const std::string backup = "C:\\B\\";
  const std::string older = backup + "2025-01-01 00-00-00\\";
  files.AddFile(older + "registry.reg");
  files.SetContents(older + "registry.reg",
                    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n@=\"C:\\\\x.exe\"\r\n\r\n");
  const std::string writing = backup + "2026-01-01 00-00-00\\";  // killed while it was written
  files.AddFile(writing + "fix-copy.txt");
  files.AddFile(writing + "shortcuts\\a.lnk");
  const std::string finishing = backup + "2026-01-02 00-00-00\\";  // killed while it was finished
  files.AddFile(finishing + "registry.reg");
  files.AddFile(finishing + "fix-journal.txt");
  const std::string garbled = backup + "2026-01-03 00-00-00\\";  // a journal that is no journal of ours
  files.AddFile(garbled + "fix-copy.txt");
  files.SetContents(garbled + "fix-copy.txt", "Veltrana fix copy 1\r\n");
  files.AddFile(garbled + "fix-journal.txt");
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

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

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
    if (c.redirected) registry.Redirect(platform::RootKey::LocalMachine, "SOFTWARE", "SOFTWARE\\Wow6432Node");
    registry.SetString(platform::RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "Exe", "C:\\gone.exe");
    RestoreFolder folder;
    const std::size_t id =
        folder.AddRegistry(Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tool32", "Exe", "C:\\gone.exe")).value();
    ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9})));
    ASSERT_TRUE(folder.Begin(files, id));
    if (c.deleted) {
      auto key = registry.Make(platform::RootKey::LocalMachine, platform::RegistryAccess::All);
      ASSERT_TRUE(key->OpenKey(c.redirected ? "\\SOFTWARE\\Tool32" : "\\SOFTWARE\\Wow6432Node\\Tool32")) << c.what;
      ASSERT_TRUE(key->DeleteValue("Exe"));
    } else {
      registry.SetString(platform::RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "Exe", "C:\\newer.exe");
    }
    // Killed here; the next start.
    SettleRestoreFolders(files, registry, "C:\\B\\");
    const std::string file = files.Contents(folder.Folder() + "registry.reg");
    EXPECT_EQ(file.find(std::string("E\0x\0e\0", 6)) != std::string::npos, c.deleted) << c.what;
    EXPECT_FALSE(files.Exists(folder.Folder() + "fix-journal.txt")) << c.what;
  }
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// Every file below `root` with its bytes, to tell a folder left as it stands.
std::vector<std::string> Snapshot(const fake::FakeFileSystem& files, const std::string& root) {
  std::vector<std::string> lines;
  for (const std::string& path : files.List(root)) lines.push_back(path + " = " + files.Contents(path));
  return lines;
}

// A fix killed while a value was under way, and the value written anew since:
// a settle that cannot rewrite the restore file keeps the journal and the
// copy, and the next start, when it can, takes the value out of the file.
TEST(SettleRestoreFoldersTest, ARestoreFileThatCannotBeRewrittenKeepsTheJournalAndTheCopy) {
  const std::string made = "C:\\B\\2026-12-16 20-05-09\\";
  struct Case {
    const char* what;
    std::function<void(fake::FakeFileSystem&)> fail;
    std::function<void(fake::FakeFileSystem&)> mend;  // none: left failing
  };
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
    ASSERT_TRUE(folder.Begin(files, shortcut));
    ASSERT_TRUE(files.DeleteFile("C:\\Desktop\\a.lnk"));
    folder.End(files, shortcut, true);
    ASSERT_TRUE(folder.Begin(files, value));
    // Killed here; another program writes the value anew.
    registry.SetString(platform::RootKey::CurrentUser, "\\SOFTWARE\\A", "Exe", "C:\\newer.exe");
    c.fail(files);
    SettleRestoreFolders(files, registry, "C:\\B\\");
    EXPECT_TRUE(files.Exists(made + "fix-journal.txt")) << c.what;
    EXPECT_TRUE(files.Exists(made + "fix-copy.txt")) << c.what;
    EXPECT_TRUE(files.Exists(made + "shortcuts\\a.lnk")) << c.what;
    EXPECT_FALSE(folder.Finish(files)) << c.what << ": the fix's own finish fails alike";
    EXPECT_TRUE(files.Exists(made + "fix-journal.txt")) << c.what;
    EXPECT_TRUE(files.Exists(made + "fix-copy.txt")) << c.what;
    if (!c.mend) continue;
    c.mend(files);
    SettleRestoreFolders(files, registry, "C:\\B\\");
    EXPECT_FALSE(files.Exists(made + "fix-journal.txt")) << c.what;
    EXPECT_FALSE(files.Exists(made + "fix-copy.txt")) << c.what;
    EXPECT_EQ(ProgramText(files.Contents(made + "registry.reg")), std::string(kHeader) + "\r\n")
        << c.what << ": the value written since is not put back over";
    EXPECT_EQ(files.Contents(made + "shortcuts.txt"), "a.lnk\tC:\\Desktop\\a.lnk\r\n") << c.what;
    EXPECT_TRUE(files.Exists(made + "shortcuts\\a.lnk")) << c.what;
  }
}

TEST(RestoreFolderTest, ANameTakenByAFileIsPassedOverForTheNextFree) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  files.AddFile("C:\\B\\2026-12-16 20-05-09");
  files.AddFile("C:\\B\\2026-12-16 20-05-09 (2)");
  files.AddFolder("C:\\B\\2026-12-16 20-05-09 (3)");
  RestoreFolder folder;
  folder.AddRegistry(Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "", "C:\\x.exe"));
  ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, "C:\\B\\", {2026, 12, 16, 20, 5, 9})));
  EXPECT_EQ(folder.Folder(), "C:\\B\\2026-12-16 20-05-09 (4)\\");
  EXPECT_TRUE(files.Exists(folder.Folder() + "fix-journal.txt"));
}

// A copy or journal that cannot be read leaves its folder as it stands, and
// the folders after it are settled all the same.
TEST(SettleRestoreFoldersTest, ACopyOrJournalThatCannotBeReadLeavesItsFolderAsItStands) {
  struct Case {
    const char* what;
    std::function<void(std::string& copy, std::string& journal)> spoil;
  };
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
    const std::vector<std::string> before = Snapshot(files, spoilt);
    for (int start = 0; start < 3; ++start) SettleRestoreFolders(files, registry, "C:\\B\\");
    EXPECT_EQ(Snapshot(files, spoilt), before) << c.what;
    const std::string record = ProgramText(files.Contents("C:\\B\\unsettled.txt"));
    EXPECT_EQ(record.compare(0, folders[0].Name().size() + 1, folders[0].Name() + "\t"), 0) << c.what;
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << c.what << ": named once, at the first start";
    EXPECT_FALSE(files.Exists(folders[1].Folder() + "fix-journal.txt")) << c.what << ": the next folder settled";
    EXPECT_NE(files.Contents(folders[1].Folder() + "registry.reg").find(std::string("g\0o\0o\0d\0", 8)),
              std::string::npos)
        << c.what;
  }
}

// The record is the user's to read and keep: what it held stays, and a file
// there that is not such a record is not written over.
TEST(SettleRestoreFoldersTest, AnUnreadableFolderIsNamedOnceInARecordThatKeepsWhatItHeld) {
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
    files.SetContents(folder.Folder() + "fix-journal.txt", "+0");
    if (!c.record.empty()) {
      files.AddFile("C:\\B\\unsettled.txt");
      files.SetContents("C:\\B\\unsettled.txt", c.record);
    }
    SettleRestoreFolders(files, registry, "C:\\B\\");
    SettleRestoreFolders(files, registry, "C:\\B\\");
    const std::string record = files.Contents("C:\\B\\unsettled.txt");
    if (c.after.empty()) {
      EXPECT_EQ(record, c.record) << c.what;
      continue;
    }
    const std::string text = ProgramText(record);
    EXPECT_EQ(text.compare(0, c.after.size(), c.after), 0) << c.what << ": " << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(c.after.begin(), c.after.end(), '\n') + 1)
        << c.what;
  }
}

}  // namespace
}  // namespace autoclean
