#pragma once

// What every platform::FileSystem must do the same way, whether it is the
// in-memory fake of the host tests or the real file system under Windows. A
// test program includes this header once and defines
// contract::MakeFileSystemArranger for the file system it tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace contract {

// The scratch folder the cases work in, on drive C:.
constexpr char kScratchFolder[] = "C:\\VeltranaContract";

// Sets up the files, folders and environment a case needs, behind the file
// system's back, and lists folders the way the platform itself does. Made with
// an empty scratch folder for each case; the folder is gone and the environment
// as it was once it is destroyed. Paths are full paths.
class FileSystemArranger {
 public:
  virtual ~FileSystemArranger() = default;

  virtual platform::FileSystem& FileSystem() = 0;

  // Makes a folder (a file) with these attributes besides the directory bit,
  // its parent folders first. Names are taken as written: a trailing dot or
  // space stays.
  virtual void AddFolder(const std::string& path, std::uint32_t attributes = 0) = 0;
  virtual void AddFile(const std::string& path, std::int64_t size = 0, std::uint32_t attributes = 0) = 0;
  // Makes a file in `folder` named `utf8Name`, a Unicode name Windows-1251
  // cannot hold, which the listing shows as `shown`.
  virtual void AddUnicodeFile(const std::string& folder, const std::string& utf8Name, const std::string& shown) = 0;
  // Makes `link` a link to the existing folder `target`.
  virtual void AddFolderLink(const std::string& link, const std::string& target) = 0;
  // Another holder keeps the file open, sharing nothing, while the arranger lives.
  virtual void Lock(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;

  // The names matching `pattern` in the order the platform's own find-first gives them.
  virtual std::vector<std::string> PlatformListing(const std::string& pattern) = 0;

  virtual void SetEnvironment(const std::string& name, const std::string& value) = 0;
  virtual void UnsetEnvironment(const std::string& name) = 0;
};

// Defined by the test program for the file system it tests.
std::unique_ptr<FileSystemArranger> MakeFileSystemArranger();

namespace file_system_contract {

using Names = std::vector<std::string>;

// The full path of `path` in the scratch folder.
inline std::string In(const std::string& path) {
  return std::string(kScratchFolder) + "\\" + path;
}

inline Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FileSystemContract : public ::testing::Test {
 protected:
  void SetUp() override { arrange = MakeFileSystemArranger(); }
  void TearDown() override { arrange.reset(); }

  platform::FileSystem& Files() { return arrange->FileSystem(); }

  std::vector<platform::DirectoryEntry> Entries(const std::string& pattern) {
    std::vector<platform::DirectoryEntry> entries;
    Files().ForEachEntry(pattern, [&](const platform::DirectoryEntry& entry) { entries.push_back(entry); });
    return entries;
  }

  Names Listed(const std::string& pattern) {
    Names names;
    for (const auto& entry : Entries(pattern)) names.push_back(entry.name);
    return names;
  }

  // A folder of files of every kind the scans meet.
  void AddMixedFolder() {
    arrange->AddFile(In("Mixed\\b.txt"), 3);
    arrange->AddFile(In("Mixed\\A.TXT"), 1);
    arrange->AddFile(In("Mixed\\c.log"), 2);
    arrange->AddFile(In("Mixed\\readme"));
    arrange->AddFile(In("Mixed\\hidden.txt"), 4, platform::kAttrHidden);
    arrange->AddFile(In("Mixed\\system.sys"), 5, platform::kAttrSystem | platform::kAttrHidden);
    arrange->AddFile(In("Mixed\\Мир.txt"));
    arrange->AddFolder(In("Mixed\\sub"));
    arrange->AddFolder(In("Mixed\\hidden folder"), platform::kAttrHidden);
  }

  std::unique_ptr<FileSystemArranger> arrange;
};

// Find-first order is the file system's own (sorted on NTFS, creation order on
// FAT, whatever the host's folder gives under Wine): what both must share is
// that every entry is listed once, in the platform's order.
TEST_F(FileSystemContract, ListsEveryEntryOnceInThePlatformsOrder) {
  AddMixedFolder();
  const Names names = Listed(In("Mixed\\*.*"));
  EXPECT_EQ(names, arrange->PlatformListing(In("Mixed\\*.*")));
  EXPECT_EQ(Sorted(names), Sorted({".", "..", "b.txt", "A.TXT", "c.log", "readme", "hidden.txt", "system.sys",
                                   "Мир.txt", "sub", "hidden folder"}));
}

TEST_F(FileSystemContract, ListsDotEntriesHiddenAndSystemEntriesWithTheirAttributes) {
  AddMixedFolder();
  const auto entries = Entries(In("Mixed\\*"));
  EXPECT_EQ(entries.size(), 11u);
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    const bool folder = entry.name == "." || entry.name == ".." || entry.name == "sub" || entry.name == "hidden folder";
    EXPECT_EQ(entry.IsDirectory(), folder);
    EXPECT_FALSE(entry.IsReparsePoint());
    const bool hidden = entry.name == "hidden.txt" || entry.name == "system.sys" || entry.name == "hidden folder";
    EXPECT_EQ((entry.attributes & platform::kAttrHidden) != 0, hidden);
    EXPECT_EQ((entry.attributes & platform::kAttrSystem) != 0, entry.name == "system.sys");
  }
}

struct PatternCase {
  const char* pattern;
  Names names;  // in any order
};

TEST_F(FileSystemContract, WildcardsMatchAsFindFirstDoes) {
  AddMixedFolder();
  const std::vector<PatternCase> cases = {
      {"*",
       {".", "..", "b.txt", "A.TXT", "c.log", "readme", "hidden.txt", "system.sys", "Мир.txt", "sub", "hidden folder"}},
      {"*.txt", {"b.txt", "A.TXT", "hidden.txt", "Мир.txt"}},
      {"*.TXT", {"b.txt", "A.TXT", "hidden.txt", "Мир.txt"}},
      {"?.txt", {"b.txt", "A.TXT"}},
      {"*.l?g", {"c.log"}},
      {"read*", {"readme"}},
      {"hidden*", {"hidden.txt", "hidden folder"}},
      {"c.log", {"c.log"}},
      {"SUB", {"sub"}},
      {"*.exe", {}},
      {"missing.txt", {}},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(Sorted(Listed(In(std::string("Mixed\\") + c.pattern))), Sorted(c.names)) << c.pattern;
  }
  EXPECT_EQ(Listed(In("Missing\\*.*")), Names{});
  EXPECT_EQ(Listed(In("Mixed\\readme\\*.*")), Names{});
}

// A drive root has no "." and "..".
TEST_F(FileSystemContract, ListsNoDotEntriesAtTheDriveRoot) {
  const Names names = Listed("C:\\*.*");
  EXPECT_EQ(std::count(names.begin(), names.end(), "."), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kScratchFolder).substr(3)), 1);
}

struct ExistenceCase {
  const char* path;  // in the scratch folder
  bool directory;
  bool file;
};

TEST_F(FileSystemContract, TellsFilesFromFoldersMissingPathsAndWildcards) {
  arrange->AddFile(In("Ex\\file.txt"), 10);
  arrange->AddFile(In("Ex\\hidden.txt"), 1, platform::kAttrHidden | platform::kAttrSystem);
  arrange->AddFile(In("Ex\\read-only.txt"), 1, platform::kAttrReadOnly);
  arrange->AddFolder(In("Ex\\folder"));
  arrange->AddFolder(In("Ex\\hidden folder"), platform::kAttrHidden);
  const std::vector<ExistenceCase> cases = {
      {"Ex\\file.txt", false, true},
      {"Ex\\FILE.TXT", false, true},
      {"Ex\\hidden.txt", false, true},
      {"Ex\\read-only.txt", false, true},
      {"Ex\\folder", true, false},
      {"Ex\\folder\\", true, false},
      {"Ex\\hidden folder", true, false},
      {"Ex\\missing.txt", false, false},
      {"Ex\\missing\\file.txt", false, false},
      {"Ex\\*.txt", false, true},
      {"Ex\\fi?e.txt", false, true},
      {"Ex\\fold*", false, false},
      {"Ex\\f*", false, true},
      {"Ex\\*.exe", false, false},
      {"Ex\\*\\file.txt", false, false},
  };
  for (const ExistenceCase& c : cases) {
    EXPECT_EQ(Files().DirectoryExists(In(c.path)), c.directory) << c.path;
    EXPECT_EQ(Files().FileExists(In(c.path)), c.file) << c.path;
  }
  EXPECT_TRUE(Files().DirectoryExists(kScratchFolder));
  EXPECT_TRUE(Files().DirectoryExists("C:\\"));
  EXPECT_FALSE(Files().FileExists("C:\\"));
}

TEST_F(FileSystemContract, ExclusiveFileSizeIsMinusOneUnlessTheFileOpensWithNoSharing) {
  arrange->AddFile(In("Size\\some.tmp"), 1234);
  arrange->AddFile(In("Size\\empty.tmp"));
  arrange->AddFile(In("Size\\read-only.tmp"), 7, platform::kAttrReadOnly | platform::kAttrHidden);
  arrange->AddFile(In("Size\\locked.tmp"), 99);
  arrange->Lock(In("Size\\locked.tmp"));
  EXPECT_EQ(Files().ExclusiveFileSize(In("Size\\some.tmp")), 1234);
  EXPECT_EQ(Files().ExclusiveFileSize(In("Size\\empty.tmp")), 0);
  EXPECT_EQ(Files().ExclusiveFileSize(In("Size\\read-only.tmp")), 7);
  EXPECT_EQ(Files().ExclusiveFileSize(In("Size\\locked.tmp")), -1);
  EXPECT_EQ(Files().ExclusiveFileSize(In("Size\\missing.tmp")), -1);
  EXPECT_EQ(Files().ExclusiveFileSize(In("Size")), -1);
}

TEST_F(FileSystemContract, DeleteFileRemovesOnlyAFileNobodyHoldsThatIsNotReadOnly) {
  arrange->AddFile(In("Del\\plain.tmp"), 1);
  arrange->AddFile(In("Del\\hidden.tmp"), 1, platform::kAttrHidden | platform::kAttrSystem);
  arrange->AddFile(In("Del\\read-only.tmp"), 1, platform::kAttrReadOnly);
  arrange->AddFile(In("Del\\locked.tmp"), 1);
  arrange->Lock(In("Del\\locked.tmp"));
  arrange->AddFolder(In("Del\\folder"));

  EXPECT_TRUE(Files().DeleteFile(In("Del\\plain.tmp")));
  EXPECT_FALSE(arrange->Exists(In("Del\\plain.tmp")));
  EXPECT_TRUE(Files().DeleteFile(In("Del\\hidden.tmp")));
  EXPECT_FALSE(arrange->Exists(In("Del\\hidden.tmp")));
  for (const char* kept : {"Del\\read-only.tmp", "Del\\locked.tmp", "Del\\folder"}) {
    EXPECT_FALSE(Files().DeleteFile(In(kept))) << kept;
    EXPECT_TRUE(arrange->Exists(In(kept))) << kept;
  }
  EXPECT_FALSE(Files().DeleteFile(In("Del\\missing.tmp")));
}

TEST_F(FileSystemContract, AReadOnlyFileIsDeletedOnceItsAttributeIsCleared) {
  const std::string path = In("ReadOnly\\a.tmp");
  arrange->AddFile(path, 1, platform::kAttrReadOnly | platform::kAttrHidden);
  constexpr std::uint32_t kSettable = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;
  EXPECT_FALSE(Files().DeleteFile(path));
  ASSERT_TRUE(Files().SetAttributes(path, platform::kAttrHidden));
  EXPECT_EQ(Files().Attributes(path).value_or(0) & kSettable, platform::kAttrHidden);
  ASSERT_TRUE(Files().SetAttributes(path, platform::kAttrReadOnly));
  EXPECT_FALSE(Files().DeleteFile(path)) << "read-only again";
  ASSERT_TRUE(Files().SetAttributes(path, 0));
  EXPECT_EQ(Files().Attributes(path).value_or(kSettable) & kSettable, 0u);
  EXPECT_TRUE(Files().DeleteFile(path));
  EXPECT_FALSE(arrange->Exists(path));
  EXPECT_FALSE(Files().SetAttributes(In("ReadOnly\\missing.tmp"), 0));
}

TEST_F(FileSystemContract, AFileMovedOverAnotherReplacesItWholeAndReadsBackByteForByte) {
  arrange->AddFolder(In("Move"));
  const std::string bytes("\xFF\xFEW\0\r\0\n\0\0\0", 10);
  ASSERT_TRUE(Files().WriteNewFile(In("Move\\Файл.reg"), "old"));
  ASSERT_TRUE(Files().WriteNewFile(In("Move\\Файл.new"), bytes));
  EXPECT_EQ(Files().ReadWholeFile(In("Move\\Файл.reg")), std::optional<std::string>("old"));
  EXPECT_TRUE(Files().MoveOver(In("Move\\Файл.new"), In("Move\\Файл.reg")));
  EXPECT_EQ(Files().ReadWholeFile(In("Move\\Файл.reg")), std::optional<std::string>(bytes));
  EXPECT_FALSE(arrange->Exists(In("Move\\Файл.new")));
  EXPECT_TRUE(Files().MoveOver(In("Move\\Файл.reg"), In("Move\\other.reg"))) << "to where no file is yet";
  EXPECT_EQ(Files().ReadWholeFile(In("Move\\other.reg")), std::optional<std::string>(bytes));
  EXPECT_FALSE(Files().MoveOver(In("Move\\gone.new"), In("Move\\other.reg")));
  EXPECT_EQ(Files().ReadWholeFile(In("Move\\other.reg")), std::optional<std::string>(bytes)) << "left as it was";
  EXPECT_FALSE(Files().ReadWholeFile(In("Move\\gone.new")).has_value());
  EXPECT_EQ(Files().ReadWholeFile(In("Move\\empty.txt")), std::nullopt);
  ASSERT_TRUE(Files().WriteNewFile(In("Move\\empty.txt"), ""));
  EXPECT_EQ(Files().ReadWholeFile(In("Move\\empty.txt")), std::optional<std::string>(""));
}

struct ExpandCase {
  const char* text;
  std::string expanded;
};

TEST_F(FileSystemContract, ExpandsSetVariablesAndLeavesUnsetOnesAsWritten) {
  arrange->SetEnvironment("VELTRANA_CONTRACT_A", "C:\\Мир");
  arrange->UnsetEnvironment("VELTRANA_CONTRACT_UNSET");
  const std::string longValue(3000, 'x');
  arrange->SetEnvironment("VELTRANA_CONTRACT_LONG", longValue);
  const std::vector<ExpandCase> cases = {
      {"%VELTRANA_CONTRACT_A%\\a.txt", "C:\\Мир\\a.txt"},
      {"%veltrana_contract_a%", "C:\\Мир"},
      {"%VELTRANA_CONTRACT_A%%VELTRANA_CONTRACT_A%", "C:\\МирC:\\Мир"},
      {"%VELTRANA_CONTRACT_UNSET%\\a.txt", "%VELTRANA_CONTRACT_UNSET%\\a.txt"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"", ""},
      {"no variables", "no variables"},
      {"%VELTRANA_CONTRACT_LONG%.%VELTRANA_CONTRACT_LONG%", longValue + "." + longValue},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(Files().ExpandEnvironmentStrings(c.text), c.expanded) << c.text;
}

TEST_F(FileSystemContract, NewFoldersAndFilesAreMadeOnlyWhereNothingIsYet) {
  arrange->AddFolder(In("Made"));
  EXPECT_TRUE(Files().CreateFolder(In("Made\\Новая")));
  EXPECT_TRUE(Files().DirectoryExists(In("Made\\Новая")));
  EXPECT_FALSE(Files().CreateFolder(In("Made\\Новая"))) << "there already";
  EXPECT_FALSE(Files().CreateFolder(In("Made\\none\\below"))) << "no parent";

  const std::string bytes("REGEDIT4\r\n\0\xff", 12);
  EXPECT_TRUE(Files().WriteNewFile(In("Made\\Новая\\a.reg"), bytes));
  EXPECT_EQ(Files().ExclusiveFileSize(In("Made\\Новая\\a.reg")), 12);
  EXPECT_FALSE(Files().WriteNewFile(In("Made\\Новая\\a.reg"), "x")) << "a file there is left alone";
  EXPECT_EQ(Files().ExclusiveFileSize(In("Made\\Новая\\a.reg")), 12);
  EXPECT_TRUE(Files().CopyToNewFile(In("Made\\Новая\\a.reg"), In("Made\\b.reg")));
  EXPECT_EQ(Files().ExclusiveFileSize(In("Made\\b.reg")), 12);
  EXPECT_FALSE(Files().CopyToNewFile(In("Made\\gone.reg"), In("Made\\c.reg")));
  EXPECT_FALSE(arrange->Exists(In("Made\\c.reg")));

  EXPECT_FALSE(Files().RemoveFolder(In("Made\\Новая"))) << "not empty";
  EXPECT_TRUE(Files().DeleteFile(In("Made\\Новая\\a.reg")));
  EXPECT_TRUE(Files().RemoveFolder(In("Made\\Новая")));
  EXPECT_FALSE(arrange->Exists(In("Made\\Новая")));
}

TEST_F(FileSystemContract, NamesTheCodePageCannotHoldAreListedAsNotExactAndReachNothing) {
  AddMixedFolder();
  for (const auto& entry : Entries(In("Mixed\\*.*"))) EXPECT_TRUE(entry.exact) << entry.name;
  arrange->AddFolder(In("Lossy"));
  // "Café.txt": no look-alike ("Cafe.txt", as the best-fit table reads it)
  // stands in for it.
  arrange->AddUnicodeFile(In("Lossy"), "Caf\xC3\xA9.txt", "Caf?.txt");
  const auto entries = Entries(In("Lossy\\*.*"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "Caf?.txt");
  EXPECT_FALSE(entries[2].exact);
  EXPECT_FALSE(Files().FileExists(In("Lossy\\Cafe.txt")));
  EXPECT_FALSE(Files().Attributes(In("Lossy\\Cafe.txt")));
  EXPECT_FALSE(Files().Attributes(In("Lossy\\Caf?.txt")));
}

// A path longer than the usual form takes: the walks' own calls reach it and
// whatever is below it; the existence tests, which answer for paths other
// programs open in the usual way, do not look at it. Windows' reading of the
// path stays: a folder named with a trailing dot on the way is the folder
// without it.
TEST_F(FileSystemContract, PathsLongerThanTheUsualFormAreReachedByAllButTheExistenceTests) {
  std::string below = "Long";
  while (In(below).size() < 300) below += "\\Папка с длинным именем";
  const std::string deep = In(below);
  const std::string file = deep + "\\журнал.tmp";
  arrange->AddFile(file, 1234);
  ASSERT_GT(file.size(), platform::kLongestUsualPath);

  EXPECT_EQ(Sorted(Listed(deep + "\\*.*")), Sorted({".", "..", "журнал.tmp"}));
  const auto folder = Files().Attributes(deep);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(*folder & platform::kAttrDirectory);
  EXPECT_EQ(Files().ExclusiveFileSize(file), 1234);
  EXPECT_EQ(Files().ExclusiveFileSize(In("Long.") + deep.substr(In("Long").size()) + "\\журнал.tmp"), 1234);
  EXPECT_EQ(Files().FindFile(file), platform::Presence::Unknown);
  EXPECT_EQ(Files().FindDirectory(deep), platform::Presence::Unknown);

  EXPECT_TRUE(Files().CreateFolder(deep + "\\Новая"));
  EXPECT_TRUE(Files().WriteNewFile(deep + "\\Новая\\a.reg", "abc"));
  EXPECT_TRUE(Files().CopyToNewFile(deep + "\\Новая\\a.reg", deep + "\\b.reg"));
  EXPECT_EQ(Files().ExclusiveFileSize(deep + "\\b.reg"), 3);
  EXPECT_FALSE(Files().RemoveFolder(deep + "\\Новая")) << "not empty";
  EXPECT_TRUE(Files().DeleteFile(deep + "\\Новая\\a.reg"));
  EXPECT_TRUE(Files().RemoveFolder(deep + "\\Новая"));
  EXPECT_TRUE(Files().DeleteFile(file));
  EXPECT_FALSE(arrange->Exists(file));
  EXPECT_TRUE(arrange->Exists(deep + "\\b.reg"));

  // A read-only file deep down is cleared and deleted, and a file replaced whole there.
  const std::string readOnly = deep + "\\read-only.tmp";
  arrange->AddFile(readOnly, 1, platform::kAttrReadOnly);
  EXPECT_FALSE(Files().DeleteFile(readOnly));
  ASSERT_TRUE(Files().SetAttributes(readOnly, 0));
  EXPECT_EQ(Files().Attributes(readOnly).value_or(platform::kAttrReadOnly) & platform::kAttrReadOnly, 0u);
  EXPECT_TRUE(Files().DeleteFile(readOnly));
  EXPECT_FALSE(arrange->Exists(readOnly));
  ASSERT_TRUE(Files().WriteNewFile(deep + "\\registry.reg.new", "new"));
  EXPECT_TRUE(Files().MoveOver(deep + "\\registry.reg.new", deep + "\\b.reg"));
  EXPECT_FALSE(arrange->Exists(deep + "\\registry.reg.new"));
  EXPECT_EQ(Files().ReadWholeFile(deep + "\\b.reg"), std::optional<std::string>("new"));
  EXPECT_EQ(Files().ReadWholeFile(In("Long.") + deep.substr(In("Long").size()) + "\\b.reg"),
            std::optional<std::string>("new"))
      << "a trailing dot on the way read as an open reads it";
}

TEST_F(FileSystemContract, AttributesAreThoseOfTheEntryItself) {
  arrange->AddFile(In("Attr\\file.txt"), 1, platform::kAttrHidden);
  arrange->AddFile(In("Attr\\read-only.txt"), 1, platform::kAttrReadOnly);
  arrange->AddFolder(In("Attr\\folder"));
  const auto hidden = Files().Attributes(In("Attr\\file.txt"));
  ASSERT_TRUE(hidden);
  EXPECT_EQ(*hidden & (platform::kAttrHidden | platform::kAttrDirectory), platform::kAttrHidden);
  const auto readOnly = Files().Attributes(In("Attr\\READ-ONLY.TXT"));
  ASSERT_TRUE(readOnly);
  EXPECT_TRUE(*readOnly & platform::kAttrReadOnly);
  const auto folder = Files().Attributes(In("Attr\\folder"));
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder & (platform::kAttrDirectory | platform::kAttrReparsePoint), platform::kAttrDirectory);
  EXPECT_FALSE(Files().Attributes(In("Attr\\missing.txt")));
  EXPECT_FALSE(Files().Attributes(In("Attr\\missing\\below.txt")));
}

// Windows drops trailing dots of every path component and trailing spaces of
// the last one, so a folder made as "c." cannot be reached by that name, and
// "b." reaches "b". (Wine keeps a trailing space of a folder on the way.)
TEST_F(FileSystemContract, TrailingDotsAndSpacesOfComponentsAreDropped) {
  arrange->AddFile(In("Dots\\b\\in.txt"));
  arrange->AddFolder(In("Dots\\c."));
  EXPECT_TRUE(Files().FileExists(In("Dots\\b.\\in.txt")));
  EXPECT_TRUE(Files().FileExists(In("Dots\\b\\in.txt. ")));
  EXPECT_TRUE(Files().DirectoryExists(In("Dots\\b ")));
  EXPECT_EQ(Sorted(Listed(In("Dots\\b.\\*.*"))), Sorted({".", "..", "in.txt"}));
  const auto b = Files().Attributes(In("Dots\\b."));
  ASSERT_TRUE(b);
  EXPECT_TRUE(*b & platform::kAttrDirectory);
  EXPECT_EQ(Sorted(Listed(In("Dots\\*.*"))), Sorted({".", "..", "b", "c."}));
  EXPECT_FALSE(Files().Attributes(In("Dots\\c.")));
  EXPECT_FALSE(Files().DirectoryExists(In("Dots\\c.")));
}

TEST_F(FileSystemContract, AFolderLinkIsListedAsAReparsePointAndLeadsIntoItsTarget) {
  arrange->AddFile(In("Links\\target\\x.txt"));
  arrange->AddFile(In("Links\\target\\y.txt"));
  arrange->AddFolderLink(In("Links\\link"), In("Links\\target"));
  bool listed = false;
  for (const auto& entry : Entries(In("Links\\*.*"))) {
    if (entry.name != "link") continue;
    listed = true;
    EXPECT_TRUE(entry.IsDirectory());
    EXPECT_TRUE(entry.IsReparsePoint());
  }
  EXPECT_TRUE(listed);
  const auto own = Files().Attributes(In("Links\\link"));
  ASSERT_TRUE(own);
  EXPECT_EQ(*own & (platform::kAttrDirectory | platform::kAttrReparsePoint),
            platform::kAttrDirectory | platform::kAttrReparsePoint);
  EXPECT_TRUE(Files().DirectoryExists(In("Links\\link")));
  EXPECT_EQ(Sorted(Listed(In("Links\\link\\*.*"))), Sorted({".", "..", "x.txt", "y.txt"}));
  EXPECT_TRUE(Files().FileExists(In("Links\\link\\x.txt")));
  EXPECT_TRUE(Files().DeleteFile(In("Links\\link\\x.txt")));
  EXPECT_FALSE(arrange->Exists(In("Links\\target\\x.txt")));
  EXPECT_TRUE(arrange->Exists(In("Links\\target\\y.txt")));
}

}  // namespace file_system_contract
}  // namespace contract
