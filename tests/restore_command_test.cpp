/*
 * Tests the way back from a cleanup: parsing the two lists a restore folder holds, registry.reg
 * and shortcuts.txt, and putting their entries back with RestoreFromFolder. The parser tests feed
 * the writer's own output through ParseRegistryFile, then spoil it one way at a time. The restore
 * tests use World, whose Fix writes a restore folder and removes what it copied from a fake
 * registry and file system; a test then changes something, restores, and compares exit code and
 * data. The sequence in Fix matters: add entries, write the folder, begin each entry, remove, end
 * each entry, finish.
 */
#include "autoclean/restore_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "autoclean/backup_folders.h"
#include "autoclean/restore_folder.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/windows_1251.h"

namespace autoclean {
namespace {

using platform::RootKey;

// Renders copies as text so that EXPECT_EQ can compare them and show the difference, with data as
// decimal bytes so that NULs and control characters stay visible. A text value A holding the digit
// 1 and a NUL ends its line with "A" 1 49,0, where the 1 after the name is the type.
std::string Describe(const std::vector<RegistryCopy>& copies) {
  std::string out;
  for (const RegistryCopy& c : copies) {
    out += "[" + c.key + "]" + (c.wholeKey ? " whole" : " \"" + c.name + "\" " + std::to_string(c.type) + " ");
    if (!c.wholeKey) {
      // Goes through unsigned char so that byte FF prints as 255; where char is signed it would
      // give -1.
      for (char b : c.data) out += std::to_string(static_cast<unsigned char>(b)) + ",";
    }
    out += "\n";
  }
  return out;
}

RegistryCopy Copy(const std::string& key, const std::string& name, std::uint32_t type, const std::string& data) {
  RegistryCopy copy;
  copy.key = key;
  copy.name = name;
  copy.type = type;
  copy.data = data;
  return copy;
}

RegistryCopy WholeKey(const std::string& key) {
  RegistryCopy copy;
  copy.key = key;
  copy.wholeKey = true;
  return copy;
}

const char kUserKey[] = "HKEY_CURRENT_USER\\Software\\Veltrana";

struct RoundTrip {
  const char* what;
  std::vector<RegistryCopy> copies;
};

// What the fix writes and every form the writer has, read back exactly.
TEST(ParseRegistryFileTest, ReadsBackExactlyWhatTheWriterWrote) {
  const std::string longBinary(100, '\x5a');
  // Each row is one file's worth of entries. The lengths count the terminating NUL and one byte
  // for each Cyrillic letter: the 25 of the Cyrillic program path is 24 characters and a NUL. So
  // the literals must be compiled as Windows-1251; in UTF-8 the same counts would cut the texts
  // short.
  const RoundTrip cases[] = {
      {"no entry", {}},
      {"a default value", {Copy(kUserKey, "", platform::kRegSz, std::string("C:\\Gone\\tool.exe\0", 17))}},
      {"quotes and backslashes",
       {Copy(kUserKey, "Quote\"d \\name\\", platform::kRegSz, std::string("\"C:\\a b.exe\" -x \\\0", 18))}},
      {"a name that looks like syntax", {Copy(kUserKey, "[x]=@", platform::kRegSz, std::string("=;\t#\0", 5))}},
      {"the value named @", {Copy(kUserKey, "@", platform::kRegSz, std::string("\0", 1))}},
      {"Cyrillic key, name and text",
       {Copy("HKEY_LOCAL_MACHINE\\SOFTWARE\\Вельтрана Ёж", "Путь программы", platform::kRegSz,
             std::string("C:\\Удалено\\программа.exe\0", 25))}},
      {"text after its NUL, in hex(1)",
       {Copy(kUserKey, "Tail", platform::kRegSz, std::string("C:\\Удалено\0ещё\0", 15))}},
      {"text without a NUL", {Copy(kUserKey, "NoEnd", platform::kRegSz, "C:\\x.exe")}},
      {"a line break in the text", {Copy(kUserKey, "Lines", platform::kRegSz, std::string("a\r\nb\0", 5))}},
      {"an empty string without a NUL", {Copy(kUserKey, "Empty", platform::kRegSz, "")}},
      {"an expandable text", {Copy(kUserKey, "Exp", platform::kRegExpandSz, std::string("%ПУТЬ%\\a\0", 9))}},
      {"a multi-string", {Copy(kUserKey, "Multi", platform::kRegMultiSz, std::string("один\0two\0\0", 10))}},
      {"binary with NULs", {Copy(kUserKey, "Bin", platform::kRegBinary, std::string("\0\xff\0\x10", 4))}},
      {"a long binary on continued lines", {Copy(kUserKey, "Long", platform::kRegBinary, longBinary)}},
      {"a double word and an odd type",
       {Copy(kUserKey, "D", platform::kRegDword, std::string("\x05\0\0\0", 4)),
        Copy(kUserKey, "Odd", 0xFFFFFFFFu, std::string("\x01", 1))}},
      {"whole keys beside values",
       {WholeKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.пусто"),
        Copy(kUserKey, "A", platform::kRegSz, std::string("1\0", 2)),
        Copy(kUserKey, "B", platform::kRegSz, std::string("2\0", 2)), WholeKey("HKEY_CURRENT_USER\\Software\\Empty]")}},
      {"keys that differ in case only",
       {Copy("HKEY_CURRENT_USER\\Software\\K", "a", platform::kRegSz, std::string("1\0", 2)),
        Copy("HKEY_CURRENT_USER\\Software\\k", "a", platform::kRegSz, std::string("2\0", 2))}},
  };
  for (const RoundTrip& c : cases) {
    const std::string file = RegistryFileText(c.copies);
    const std::optional<std::vector<RegistryCopy>> read = ParseRegistryFile(file);
    ASSERT_TRUE(read.has_value()) << c.what;
    EXPECT_EQ(Describe(*read), Describe(c.copies)) << c.what;
  }
}

// The file's program text, and a registry file of such text.
std::string TextOf(const std::string& file) {
  // A failed conversion becomes a readable message instead of an exception, so a failing check
  // shows what the file held.
  return platform::Windows1251FromUtf16LeFile(file).value_or("not a UTF-16LE file of the program's text: " + file);
}

// Goes the opposite way to TextOf, and wraps an edited text so that the edit is the only
// difference from the valid file.
std::string FileOf(const std::string& text) {
  return UnicodeFileText(text);
}

// Changes the first occurrence only. A pattern that is not there is reported as a failure, because
// the text would come back unedited and the caller's case would no longer test what it names.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ParseRegistryFileTest, RefusesEveryFileTheWriterWouldNotHaveWritten) {
  // Two values give the cases something to edit: A has the plain quoted form, and 40 bytes of 11
  // give a hex(3) value that runs over a continued line.
  const std::string valid = RegistryFileText({Copy(kUserKey, "A", platform::kRegSz, std::string("C:\\a.exe\0", 9)),
                                              Copy(kUserKey, "Long", platform::kRegBinary, std::string(40, '\x11'))});
  // The base must parse, or the refusals below would prove nothing about the edits.
  ASSERT_TRUE(ParseRegistryFile(valid).has_value());
  const std::string text = TextOf(valid);
  // Each row departs from the valid file in one way. Some would still be readable to a lenient
  // parser, such as upper-case hex digits, hex(03), or one more byte before a line break; they are
  // refused because the writer does not write them so. The type 4294967296 is 2 to the 32nd, one
  // more than the largest number 32 bits hold.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no byte-order mark", valid.substr(2)},
      {"an odd byte at the end", valid + "x"},
      {"another header", FileOf(Replaced(text, "5.00", "4.00"))},
      {"REGEDIT4 text", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Veltrana]\r\n\"A\"=\"x\"\r\n\r\n"},
      {"the classes root", FileOf(Replaced(text, "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"))},
      {"another user", FileOf(Replaced(text, "HKEY_CURRENT_USER", "HKEY_USERS\\S-1-5-18"))},
      {"a hive's root", FileOf(Replaced(text, "HKEY_CURRENT_USER\\Software\\Veltrana", "HKEY_CURRENT_USER"))},
      {"a \"..\" component", FileOf(Replaced(text, "Software\\Veltrana", "Software\\..\\Veltrana"))},
      {"a \".\" component", FileOf(Replaced(text, "Software\\Veltrana", "Software\\.\\Veltrana"))},
      {"an empty component", FileOf(Replaced(text, "Software\\Veltrana", "Software\\\\Veltrana"))},
      {"a deletion line", FileOf(Replaced(text, "[HKEY", "[-HKEY"))},
      {"a value deleted", FileOf(Replaced(text, "\"A\"=\"C:\\\\a.exe\"", "\"A\"=-"))},
      {"an unknown escape", FileOf(Replaced(text, "C:\\\\a.exe", "C:\\a.exe"))},
      {"an unclosed quote", FileOf(Replaced(text, "a.exe\"", "a.exe"))},
      {"a dword form", FileOf(Replaced(text, "\"A\"=\"C:\\\\a.exe\"", "\"A\"=dword:00000001"))},
      {"upper-case hex digits", FileOf(Replaced(text, "11,11", "11,1A"))},
      {"a hex line broken elsewhere", FileOf(Replaced(text, ",\\\r\n  ", ",11,\\\r\n  "))},
      {"a type with a leading zero", FileOf(Replaced(text, "hex(3)", "hex(03)"))},
      {"a type beyond 32 bits", FileOf(Replaced(text, "hex(3)", "hex(4294967296)"))},
      {"a plain text in hex form",
       RegistryFileText({Copy(kUserKey, "A", platform::kRegBinary, std::string("C\0:\0\0\0", 6))})
           .replace(0, 0, "") /* valid as binary; as text below */},
      {"a section named twice",
       FileOf(text.substr(0, text.size() - 2) + "\r\n[" + kUserKey + "]\r\n\"C\"=\"c\"\r\n\r\n")},
      {"no blank line at the end", FileOf(text.substr(0, text.size() - 2))},
      {"a value before any key", FileOf("Windows Registry Editor Version 5.00\r\n\"A\"=\"x\"\r\n\r\n")},
      {"a line break in a name", FileOf(Replaced(text, "\"A\"", "\"A\rB\""))},
  };
  for (const auto& c : cases) {
    // This row's bytes are a valid file as they stand, so they need one more edit and must skip
    // the general check below. The six data bytes are C, a colon and a NUL in UTF-16; marked as
    // hex(1) they are a plain text, which belongs in quotes.
    if (std::string(c.what) == "a plain text in hex form") {
      // The same bytes as hex(1): the writer gives such a text its plain form.
      const std::string hexText = Replaced(TextOf(c.bytes), "hex(3)", "hex(1)");
      EXPECT_FALSE(ParseRegistryFile(FileOf(hexText)).has_value()) << c.what;
      continue;
    }
    EXPECT_FALSE(ParseRegistryFile(c.bytes).has_value()) << c.what;
  }
}

// Each line is a copy's file name, a tab, the shortcut's full path and a line end. Both a drive
// path and a network share path are accepted.
TEST(ParseShortcutListTest, ReadsTheLinesTheFixWritesAndRefusesAnyOther) {
  const std::optional<std::vector<ShortcutCopy>> read = ParseShortcutList(
      "Старый.lnk\tC:\\Users\\u\\Desktop\\Старый.lnk\r\nold (2).LNK\t\\\\server\\share\\Links\\old.LNK\r\n");
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].copyName, "Старый.lnk");
  EXPECT_EQ((*read)[0].path, "C:\\Users\\u\\Desktop\\Старый.lnk");
  EXPECT_EQ((*read)[1].path, "\\\\server\\share\\Links\\old.LNK");
  EXPECT_TRUE(ParseShortcutList("").has_value()) << "no shortcut";

  // The name has to stay a plain file name inside the shortcuts folder, and the path has to be a
  // full path to a file in a folder, because a restore reads from the one and writes to the other.
  // Each row breaks one of these rules or the line format.
  const char* refused[] = {
      "a.lnk\tC:\\Desktop\\a.lnk",                   // no line end
      "a.lnk C:\\Desktop\\a.lnk\r\n",                // no tab
      "a.lnk\tC:\\Desktop\\a.lnk\tx\r\n",            // two tabs
      "..\\a.lnk\tC:\\Desktop\\a.lnk\r\n",           // a copy outside shortcuts\ .
      "sub\\a.lnk\tC:\\Desktop\\a.lnk\r\n",          // a path separator in the name
      "..\tC:\\Desktop\\a.lnk\r\n",                  // the folder above
      "a.lnk.\tC:\\Desktop\\a.lnk\r\n",              // a name Windows shortens
      "C:a.lnk\tC:\\Desktop\\a.lnk\r\n",             // a drive in the name
      "a.lnk\tC:\\Desktop\\..\\Windows\\a.lnk\r\n",  // ".." in the path
      "a.lnk\tDesktop\\a.lnk\r\n",                   // a relative path
      "a.lnk\tC:\\a.lnk\r\n",                        // the drive's root, not a folder of its own
      "a.lnk\tC:\\Desktop\\\r\n",                    // a folder, not a file
      "a.lnk\tC:\\Desk*\\a.lnk\r\n",                 // a wildcard
      "a.lnk\tC:\\Desktop\\a.lnk\r\n\r\n",           // an empty line
  };
  for (const char* text : refused) EXPECT_FALSE(ParseShortcutList(text).has_value()) << text;
}

// A user's machine after a fix: the fake registry and file system, the
// restore folder the fix's own writer made for what it removed, and that
// removed as the fix removes it.
struct World {
  World() {
    files.AddVolume('C', 1);
    // kBackup lies below this folder. Keep the two in step: a restore without a named folder is
    // given no backup path, so it has to find the place by itself.
    files.SetEnvironment("APPDATA", "C:\\Users\\u\\AppData\\Roaming");
    files.AddFolder("C:\\Users\\u\\Desktop");
  }

  // Ends in a backslash, as do the restore folder paths that Fix returns, so file names can be
  // appended directly.
  static constexpr char kBackup[] = "C:\\Users\\u\\AppData\\Roaming\\Veltrana\\autoclean\\Backup\\";
  static constexpr char kLink[] = "C:\\Users\\u\\Desktop\\Мёртвый.lnk";
  // These are 14 bytes, 8 with NULs among them plus the word target, so a copy handled as a C
  // string would stop after the L and be noticed.
  const std::string linkBytes = std::string("L\0\0\0\x01\x14\x02\0", 8) + "target";

  // Seeds a dead value, an empty extension key and a broken shortcut, and
  // fixes them: copies into a restore folder named by `time`, then removes.
  std::string Fix(const platform::LocalTime& time = {2026, 12, 18, 1, 2, 3}) {
    registry.SetString(RootKey::CurrentUser, "\\Software\\App", "Dead", "C:\\Gone\\tool.exe");
    registry.SetString(RootKey::CurrentUser, "\\Software\\App", "Live", "C:\\Windows\\regedit.exe");
    registry.AddKey(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\.пусто");
    files.AddFile(kLink);
    files.SetContents(kLink, linkBytes);
    RestoreFolder folder;
    // The ids returned here name the entries in Begin and End. The three kinds cover a single
    // value, a file and a whole key.
    const std::size_t value = folder
                                  .AddRegistry(Copy("HKEY_CURRENT_USER\\Software\\App", "Dead", platform::kRegSz,
                                                    std::string("C:\\Gone\\tool.exe\0", 17)))
                                  .value();
    const std::size_t key = folder.AddRegistry(WholeKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.пусто")).value();
    const std::size_t link = folder.AddShortcut(kLink).value();
    // The copies must be written before anything is deleted, or a run stopped midway would lose
    // data.
    EXPECT_TRUE(folder.Write(files, MakeRestoreFolder(files, kBackup, time)));
    // All three entries are begun before the first removal and ended after the last. A Begin with
    // no End is how a later test stages a run that was killed.
    for (std::size_t id : {link, value, key}) EXPECT_TRUE(folder.Begin(files, id));
    const auto remover = registry.Make(RootKey::CurrentUser, platform::RegistryAccess::All);
    EXPECT_TRUE(remover->OpenKey("\\Software\\App") && remover->DeleteValue("Dead"));
    EXPECT_TRUE(
        registry.Make(RootKey::LocalMachine, platform::RegistryAccess::All)->DeleteKey("\\SOFTWARE\\Classes\\.пусто"));
    EXPECT_TRUE(files.DeleteFile(kLink));
    for (std::size_t id : {link, value, key}) folder.End(files, id, true);
    folder.Finish(files);
    return folder.Folder();
  }

  // Every key, value and file, with every byte.
  std::string State() {
    // One string for the whole machine, so two calls can be compared to show that nothing changed,
    // the restore record included.
    std::string state;
    // A std::function, because the lambda calls itself by name for each subkey.
    const std::function<void(RootKey, const std::string&)> walk = [&](RootKey root, const std::string& path) {
      state += path + "\n";
      const auto key = registry.Make(root, platform::RegistryAccess::Read);
      // A key that cannot be opened still leaves its path in the text, but its values and subkeys
      // are not listed.
      if (!key->OpenKeyReadOnly(path.empty() ? "" : path)) return;
      for (const std::string& name : registry.ValueNames(root, path)) {
        const std::optional<platform::ExactValue> value = key->ReadExactValue(name);
        state += path + " [" + name + "] " + (value ? std::to_string(value->type) + " " + value->data : "?") + "\n";
      }
      for (const std::string& child : registry.SubkeyNames(root, path)) walk(root, path + "\\" + child);
    };
    walk(RootKey::LocalMachine, "");
    walk(RootKey::CurrentUser, "");
    for (const std::string& path : files.List("C:\\"))
      state += path + " " + (files.Exists(path) ? files.Contents(path) : "") + "\n";
    return state;
  }

  std::optional<platform::ExactValue> ValueAt(RootKey root, const std::string& path, const std::string& name) {
    const auto key = registry.Make(root, platform::RegistryAccess::Read);
    // A key that cannot be opened gives the same answer as a value that is not there.
    if (!key->OpenKeyReadOnly(path)) return std::nullopt;
    return key->ReadExactValue(name);
  }

  std::string Record(const std::string& folder) {
    if (!files.Exists(folder + kRestoreRecord)) return "<none>";
    return TextOf(files.Contents(folder + kRestoreRecord));
  }

  fake::FakeFileSystem files;
  fake::FakeRegistry registry;
};

constexpr char World::kBackup[];
constexpr char World::kLink[];

// Tests can use the inherited World directly, or make local ones when each case needs an untouched
// machine.
class Restored : public ::testing::Test, public World {};

struct RestoreCase {
  const char* what;
  // What happens between the fix and the restore.
  std::function<void(fake::FakeRegistry&, fake::FakeFileSystem&)> meanwhile;
  int exitCode;
  // The value "Dead" afterwards, and the shortcut's bytes.
  std::optional<platform::ExactValue> dead;
  std::string shortcut;
  const char* recordNames;  // what restore.txt must name; nullptr: there is none
};

TEST_F(Restored, EachEntryGoesBackUnlessItsPlaceIsTaken) {
  const platform::ExactValue removed{platform::kRegSz, std::string("C:\\Gone\\tool.exe\0", 17)};
  const platform::ExactValue newer{platform::kRegSz, std::string("C:\\New\\tool.exe\0", 16)};
  // The same bytes under another type still count as a taken place.
  const platform::ExactValue otherType{platform::kRegExpandSz, removed.data};
  const std::string link = std::string(std::string("L\0\0\0\x01\x14\x02\0", 8) + "target");
  const RestoreCase cases[] = {
      {"everything back", [](fake::FakeRegistry&, fake::FakeFileSystem&) {}, kRestoreComplete, removed, link, nullptr},
      {"the value made again with other bytes",
       [](fake::FakeRegistry& r, fake::FakeFileSystem&) {
         r.SetString(RootKey::CurrentUser, "\\Software\\App", "Dead", "C:\\New\\tool.exe");
       },
       kRestorePartial, newer, link, "\"Dead\""},
      {"the value made again with another type",
       [](fake::FakeRegistry& r, fake::FakeFileSystem&) {
         r.SetExpandString(RootKey::CurrentUser, "\\Software\\App", "Dead", "C:\\Gone\\tool.exe");
       },
       kRestorePartial, otherType, link, "\"Dead\""},
      {"the value and the key there already with exactly their data",
       [](fake::FakeRegistry& r, fake::FakeFileSystem&) {
         // Exactly the removed data is no conflict, so the outcome is complete and no record is
         // written.
         r.SetString(RootKey::CurrentUser, "\\Software\\App", "Dead", "C:\\Gone\\tool.exe");
         r.AddKey(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\.пусто");
       },
       kRestoreComplete, removed, link, nullptr},
      {"a new file where the shortcut was",
       [](fake::FakeRegistry&, fake::FakeFileSystem& f) {
         f.AddFile(kLink);
         f.SetContents(kLink, "new");
       },
       kRestorePartial, removed, "new", "Мёртвый.lnk"},
      {"the shortcut there already, byte for byte",
       [link](fake::FakeRegistry&, fake::FakeFileSystem& f) {
         f.AddFile(kLink);
         f.SetContents(kLink, link);
       },
       kRestoreComplete, removed, link, nullptr},
      {"the key cannot be written",
       [](fake::FakeRegistry& r, fake::FakeFileSystem&) {
         // With read access alone the value cannot go back; the other two entries still do.
         r.SetGrantedAccess(RootKey::CurrentUser, "\\Software\\App", fake::reg::kRead);
       },
       kRestorePartial, std::nullopt, link, "\"Dead\""},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Hides the fixture's own World, so nothing carries over from one row to the next.
    World world;
    const std::string folder = world.Fix();
    c.meanwhile(world.registry, world.files);
    const RestoreOutcome outcome = RestoreFromFolder(world.files, world.registry, std::nullopt);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.consoleLine;
    EXPECT_FALSE(outcome.consoleLine.empty());
    EXPECT_EQ(world.ValueAt(RootKey::CurrentUser, "\\Software\\App", "Dead"), c.dead);
    // Holds in every row: the neighbouring value stays, and the key is there whether it was put
    // back or made meanwhile.
    EXPECT_TRUE(world.registry.ValueExists(RootKey::CurrentUser, "\\Software\\App", "Live"));
    EXPECT_TRUE(world.registry.KeyExists(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\.пусто"));
    EXPECT_EQ(world.files.Contents(kLink), c.shortcut);
    const std::string record = world.Record(folder);
    if (c.recordNames) {
      EXPECT_NE(record.find(c.recordNames), std::string::npos) << record;
      // Exactly one line, because each partial row blocks one entry out of three; the others have
      // to go back regardless.
      EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << "one line, for the one entry left: " << record;
      // Checks the raw file for FF FE, the UTF-16LE byte-order mark, which the decoded record need
      // not show.
      EXPECT_EQ(world.files.Contents(folder + kRestoreRecord).compare(0, 2, "\xFF\xFE"), 0);
    } else {
      EXPECT_EQ(record, "<none>");
    }
    // A second restore changes nothing and ends as the first.
    const std::string after = world.State();
    // This time the folder is named. What went back now counts as already there and what was
    // blocked is still blocked, so the second run must reach the same exit code without altering
    // anything, the record included.
    const RestoreOutcome again = RestoreFromFolder(world.files, world.registry, folder);
    EXPECT_EQ(again.exitCode, c.exitCode) << again.consoleLine;
    EXPECT_EQ(world.State(), after) << "the second restore";
  }
}

// A folder is checked as a whole before anything is put back: the damaged shortcut list sits
// beside a good registry file, yet no registry entry may return either.
TEST_F(Restored, AFolderThatIsNoRestoreFolderOrIsDamagedChangesNothing) {
  const struct {
    const char* what;
    std::function<std::string(fake::FakeFileSystem&, const std::string& folder)> spoil;  // the folder to give
  } cases[] = {
      {"a damaged registry file",
       [](fake::FakeFileSystem& f, const std::string& folder) {
         const std::string text = TextOf(f.Contents(folder + "registry.reg"));
         f.SetContents(folder + "registry.reg", FileOf(Replaced(text, "[HKEY_CURRENT_USER", "[HKEY_USERS")));
         return folder;
       }},
      {"a shortcut list naming a copy outside the folder",
       [](fake::FakeFileSystem& f, const std::string& folder) {
         f.SetContents(folder + "shortcuts.txt", "..\\..\\x.lnk\tC:\\Users\\u\\Desktop\\x.lnk\r\n");
         return folder;
       }},
      {"no registry file",
       [](fake::FakeFileSystem& f, const std::string& folder) {
         f.DeleteFile(folder + "registry.reg");
         return folder;
       }},
      {"a folder that is not there",
       [](fake::FakeFileSystem&, const std::string& folder) { return folder + "missing\\"; }},
      {"a fix that has not finished",
       [](fake::FakeFileSystem& f, const std::string& folder) {
         // Lies outside kBackup and holds a journal file, so it looks like a run still under way.
         // Such a folder is refused when named; the next test covers an unfinished one inside
         // kBackup.
         f.AddFile("C:\\Elsewhere\\registry.reg");
         f.SetContents("C:\\Elsewhere\\registry.reg", f.Contents(folder + "registry.reg"));
         f.AddFile("C:\\Elsewhere\\fix-journal.txt");
         return std::string("C:\\Elsewhere");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    const std::string given = c.spoil(world.files, world.Fix());
    // Taken after the spoiling, so the comparison covers only what the restore does, including a
    // record it might write.
    const std::string before = world.State();
    const RestoreOutcome outcome = RestoreFromFolder(world.files, world.registry, given);
    EXPECT_EQ(outcome.exitCode, kRestoreNoFolder);
    EXPECT_NE(outcome.consoleLine, "");
    EXPECT_EQ(outcome.consoleLine.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(world.State(), before);
  }
  World empty;
  EXPECT_EQ(RestoreFromFolder(empty.files, empty.registry, std::nullopt).exitCode, kRestoreNoFolder)
      << "no restore folder at all";
}

TEST_F(Restored, WithoutAFolderTheNewestIsRestoredAfterTheUnfinishedAreSettled) {
  // Dated 1 December, against 17 December below, so the folder of the killed run is the newest.
  const std::string older = Fix({2026, 12, 1, 10, 0, 0});
  // A later fix killed amid its deletion of a value, which it had removed.
  registry.SetString(RootKey::CurrentUser, "\\Software\\Later", "Gone", "C:\\Gone\\later.exe");
  RestoreFolder killed;
  const std::size_t id = killed
                             .AddRegistry(Copy("HKEY_CURRENT_USER\\Software\\Later", "Gone", platform::kRegSz,
                                               std::string("C:\\Gone\\later.exe\0", 19)))
                             .value();
  ASSERT_TRUE(killed.Write(files, MakeRestoreFolder(files, kBackup, {2026, 12, 17, 10, 0, 0})));
  // Begun but never ended or finished, so the journal is left behind and a restore has to settle
  // this folder before it can use it.
  ASSERT_TRUE(killed.Begin(files, id));
  const auto remover = registry.Make(RootKey::CurrentUser, platform::RegistryAccess::All);
  ASSERT_TRUE(remover->OpenKey("\\Software\\Later") && remover->DeleteValue("Gone"));

  const RestoreOutcome outcome = RestoreFromFolder(files, registry, std::nullopt);
  EXPECT_EQ(outcome.exitCode, kRestoreComplete) << outcome.consoleLine;
  EXPECT_EQ(ValueAt(RootKey::CurrentUser, "\\Software\\Later", "Gone"),
            (platform::ExactValue{platform::kRegSz, std::string("C:\\Gone\\later.exe\0", 19)}));
  EXPECT_FALSE(files.Exists(killed.Folder() + "fix-journal.txt")) << "settled first";
  EXPECT_FALSE(registry.ValueExists(RootKey::CurrentUser, "\\Software\\App", "Dead")) << "the older fix stays undone";
  // Naming the older folder restores it although a newer one exists; that is why Dead is back only
  // now.
  EXPECT_EQ(RestoreFromFolder(files, registry, older.substr(0, older.size() - 1)).exitCode, kRestoreComplete)
      << "a folder named without its last backslash";
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\Software\\App", "Dead"));
}

// A 32-bit program on 64-bit Windows: HKLM\SOFTWARE leads to its Wow6432Node,
// and the registry file names each machine key where it lives.
TEST_F(Restored, MachineKeysGoBackWhereTheyLivedWhateverTheProgramsView) {
  // From here the name SOFTWARE leads to SOFTWARE\Wow6432Node. Opened without regard to that,
  // SOFTWARE\Tool64 would land in Wow6432Node\Tool64, and the Tool32 key one Wow6432Node too deep.
  registry.Redirect(RootKey::LocalMachine, "SOFTWARE", "SOFTWARE\\Wow6432Node");
  RestoreFolder folder;
  const platform::ExactValue value{platform::kRegSz, std::string("C:\\Gone\\x.exe\0", 14)};
  for (const char* key :
       {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tool32", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool64"}) {
    // Neither key was ever put into this registry, so the restore has to create the keys as well
    // as the values.
    const std::size_t id = folder.AddRegistry(Copy(key, "Exe", value.type, value.data)).value();
    ASSERT_TRUE(folder.Write(files, MakeRestoreFolder(files, kBackup, {2026, 12, 18, 0, 0, 0})) ||
                !folder.Folder().empty());
    ASSERT_TRUE(folder.Begin(files, id));
    folder.End(files, id, true);
  }
  folder.Finish(files);
  const RestoreOutcome outcome = RestoreFromFolder(files, registry, folder.Folder());
  EXPECT_EQ(outcome.exitCode, kRestoreComplete) << outcome.consoleLine;
  // Either wrong landing would show up in this list, as Tool64 or as another Wow6432Node.
  EXPECT_EQ(registry.SubkeyNames(RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node"), std::vector<std::string>{"Tool32"})
      << "not below Wow6432Node again";
  EXPECT_TRUE(registry.ValueExists(RootKey::LocalMachine, "\\SOFTWARE\\Tool64", "Exe")) << "the 64-bit key";
  EXPECT_TRUE(registry.ValueExists(RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "Exe"));
}

}  // namespace
}  // namespace autoclean
