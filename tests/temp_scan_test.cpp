#include "autoclean/temp_scan.h"

#include <gtest/gtest.h>

#include <functional>

#include "autoclean/main_window.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_system.h"
#include "platform/proxy_file_system.h"

namespace autoclean {
namespace {

using platform::kAttrDirectory;
using platform::kAttrHidden;
using platform::kAttrReparsePoint;
using platform::kAttrSystem;

class TempScanTest : public ::testing::Test {
 protected:
  TempScanTest() {
    files.AddVolume('C', 0x1234);
    files.SetEnvironment("TEMP", "C:\\Users\\u\\Temp");
    files.SetWindowsDirectory("C:\\WINDOWS");
  }

  // The scan as start-up runs it, and shows it.
  void Scan() {
    ScanTempFiles(tempFiles, files);
    ShowTempFiles(window, tempFiles, system.DecimalSeparator());
  }

  TextList TempFileList() const { return TempFileListRows(tempFiles, system.decimalSeparator); }

  // The rows that name files; only the summary follows them.
  TextList FileRows() const {
    const TextList rows = TempFileList();
    EXPECT_EQ(rows.size(), tempFiles.files.size() + kTempSummaryRows);
    return TextList(rows.begin(), rows.begin() + tempFiles.files.size());
  }

  fake::FakeFileSystem files;
  fake::FakeSystem system;
  MainWindow window;
  TempFiles tempFiles;
};

TEST_F(TempScanTest, NoFoldersLeavesOnlyTheSummaryAndTouchesNothingElse) {
  files.UnsetEnvironment("TEMP");
  Scan();
  const TextList rows = TempFileList();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], std::string(70, '='));
  EXPECT_EQ(rows[2], "0,00Мб. возможно освободить. (Приблизительно)");
  EXPECT_EQ(window.Label2.Text(), "0,00 Мб");
  EXPECT_EQ(window.Panel1.Text(), "Быстрая очистка");
  EXPECT_EQ(window.ProgressBar1.Position(), 0);
}

TEST_F(TempScanTest, ListsEveryFileInEnumerationOrderWithSubfoldersWalkedAtOnce) {
  files.AddFile("C:\\Users\\u\\Temp\\b.tmp");
  files.AddFile("C:\\Users\\u\\Temp\\sub\\deep\\x.dat");
  files.AddFile("C:\\Users\\u\\Temp\\a.tmp", 0, kAttrHidden | kAttrSystem);
  files.AddFile("C:\\Users\\u\\Temp\\noext");
  files.AddFile("C:\\WINDOWS\\temp\\w.log");
  Scan();
  EXPECT_EQ(FileRows(), (TextList{
                            "C:\\Users\\u\\Temp\\b.tmp",
                            "C:\\Users\\u\\Temp\\sub\\deep\\x.dat",
                            "C:\\Users\\u\\Temp\\a.tmp",
                            "C:\\Users\\u\\Temp\\noext",
                            "C:\\WINDOWS\\temp\\w.log",
                        }));
  EXPECT_EQ(window.Panel1.Text(), "Поиск временных файлов. Подождите...");
  EXPECT_EQ(window.ProgressBar1.Position(), 20);
}

TEST_F(TempScanTest, PrefetchKeepsOnlyPfFilesIgnoringCase) {
  files.AddFile("C:\\WINDOWS\\Prefetch\\APP.PF");
  files.AddFile("C:\\WINDOWS\\Prefetch\\tool.pf");
  files.AddFile("C:\\WINDOWS\\Prefetch\\old.pf.bak");
  files.AddFile("C:\\WINDOWS\\Prefetch\\Layout.ini");
  files.AddFile("C:\\WINDOWS\\Prefetch\\sub\\inner.Pf");
  files.AddFile("C:\\WINDOWS\\Prefetch\\dir.pf\\readme");
  Scan();
  EXPECT_EQ(FileRows(), (TextList{
                            "C:\\WINDOWS\\Prefetch\\APP.PF",
                            "C:\\WINDOWS\\Prefetch\\tool.pf",
                            "C:\\WINDOWS\\Prefetch\\sub\\inner.Pf",
                        }));
}

TEST_F(TempScanTest, SizesCountInWholeKibibytesAndLockedFilesAddNothing) {
  struct Case {
    std::vector<long long> sizes;
    char separator;
    const char* label;
  };
  const Case cases[] = {
      {{1023, 1024, 1572864}, ',', "1,50 Мб"},
      {{1023, 1024, 1572864}, '.', "1.50 Мб"},
      {{1023}, ',', "0,00 Мб"},
      {{5LL * 1024 * 1024 * 1024}, ',', "5120,00 Мб"},  // beyond 32 bits
      {{10485760 - 1}, ',', "10,00 Мб"},                // 10239 KiB rounds up to 10.00
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem fs;
    fs.AddVolume('C', 1);
    fs.SetEnvironment("TEMP", "C:\\T");
    fs.AddFolder("C:\\T");
    for (std::size_t i = 0; i < c.sizes.size(); ++i) fs.AddFile("C:\\T\\f" + std::to_string(i), c.sizes[i]);
    fs.AddFile("C:\\T\\locked.bin", 50LL * 1024 * 1024);
    fs.Lock("C:\\T\\locked.bin");
    fake::FakeSystem sys;
    sys.decimalSeparator = c.separator;
    MainWindow w;
    TempFiles t;
    ScanTempFiles(t, fs);
    ShowTempFiles(w, t, sys.DecimalSeparator());
    EXPECT_EQ(w.Label2.Text(), c.label) << c.label;
    const TextList rows = TempFileListRows(t, sys.DecimalSeparator());
    EXPECT_EQ(rows.size(), c.sizes.size() + 1 + 3) << "the locked file is listed";
    ASSERT_EQ(t.files.size(), c.sizes.size() + 1);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(t.files[i].size, c.sizes[i]) << c.label;
    EXPECT_EQ(t.files.back().size, -1) << "locked";
    EXPECT_EQ(rows.back(),
              std::string(c.label, std::string(c.label).size() - 3) + "Мб. возможно освободить. (Приблизительно)");
  }
}

TEST_F(TempScanTest, UnsetTempSkipsTheUserFolder) {
  files.UnsetEnvironment("TEMP");
  files.AddFile("C:\\Users\\u\\Temp\\mine.tmp");
  files.AddFile("C:\\WINDOWS\\temp\\w.tmp");
  Scan();
  EXPECT_EQ(FileRows(), TextList{"C:\\WINDOWS\\temp\\w.tmp"});
  EXPECT_EQ(GetSpecialFolder(files, SpecialFolder::Temporary), "%TEMP%\\");
}

TEST_F(TempScanTest, AnEmptyTempOrWindowsFolderIsNotTakenForTheDriveRoot) {
  files.AddFile("C:\\precious.doc");
  files.AddFile("C:\\temp\\rooted.tmp");
  files.AddFile("C:\\Prefetch\\rooted.pf");
  files.AddFile("C:\\WINDOWS\\temp\\w.tmp");
  files.SetEnvironment("TEMP", "");
  Scan();
  EXPECT_EQ(FileRows(), TextList{"C:\\WINDOWS\\temp\\w.tmp"});

  tempFiles = TempFiles{};
  files.SetEnvironment("TEMP", "C:\\Users\\u\\Temp");
  files.SetWindowsDirectory("");
  Scan();
  EXPECT_EQ(FileRows(), TextList{});
  EXPECT_EQ(window.Label2.Text(), "0,00 Мб");
}

TEST_F(TempScanTest, ATempOrWindowsFolderThatIsNoFolderOfItsOwnIsLeftOut) {
  files.AddFile("C:\\precious.doc");
  files.AddFile("C:\\temp\\rooted.tmp");
  files.AddFile("C:\\Prefetch\\rooted.pf");
  files.AddFile("C:\\WINDOWS\\temp\\w.tmp");
  for (const char* temp : {"C:\\", "C:", "C:\\WINDOWS\\..", ".", "temp", "\\"}) {
    tempFiles = TempFiles{};
    files.SetEnvironment("TEMP", temp);
    Scan();
    EXPECT_EQ(FileRows(), TextList{"C:\\WINDOWS\\temp\\w.tmp"}) << temp;
  }
  for (const char* windows : {"C:", "C:\\", "WINDOWS"}) {
    tempFiles = TempFiles{};
    files.SetEnvironment("TEMP", "C:\\Users\\u\\Temp");
    files.SetWindowsDirectory(windows);
    Scan();
    EXPECT_EQ(FileRows(), TextList{}) << windows;
  }
}

// The ANSI conversion turns "．．＼x.txt" into "..\\x.txt": a name that names a
// file outside the folder.
TEST_F(TempScanTest, NamesThatComeBackAsPathSyntaxAreNeitherListedNorEntered) {
  files.AddFile("C:\\Users\\u\\x.txt");
  files.AddFile("C:\\Users\\u\\Documents\\precious.doc");
  const char* listed[] = {"..\\x.txt", "a/b.txt", "C:x.txt", "*.txt", "a?.txt", "\"q\".txt", "<a>.txt", "a|b.txt"};
  int i = 0;
  for (const char* name : listed) {
    const std::string path = "C:\\Users\\u\\Temp\\hostile" + std::to_string(i++) + ".txt";
    files.AddFile(path);
    files.ListAs(path, name);
  }
  files.AddFile("C:\\Users\\u\\Temp\\fwdir\\inside.tmp");
  files.ListAs("C:\\Users\\u\\Temp\\fwdir", "..\\Documents");
  files.AddFile("C:\\Users\\u\\Temp\\plain.tmp");
  Scan();
  EXPECT_EQ(FileRows(), TextList{"C:\\Users\\u\\Temp\\plain.tmp"});
}

TEST_F(TempScanTest, TempBeingTheWindowsTempFolderWalksItTwice) {
  files.SetEnvironment("TEMP", "C:\\WINDOWS\\TEMP");
  files.AddFile("C:\\WINDOWS\\temp\\w.tmp", 2 * 1024 * 1024);
  Scan();
  EXPECT_EQ(FileRows(), (TextList{"C:\\WINDOWS\\TEMP\\w.tmp", "C:\\WINDOWS\\temp\\w.tmp"}));
  EXPECT_EQ(window.Label2.Text(), "4,00 Мб");
}

TEST_F(TempScanTest, ReparsePointsAreNotEntered) {
  files.AddFile("C:\\Users\\u\\Documents\\precious.doc");
  files.AddFolder("C:\\Users\\u\\Temp\\link", kAttrDirectory | kAttrReparsePoint);
  files.AddFile("C:\\Users\\u\\Temp\\link\\precious.doc");
  files.AddFile("C:\\Users\\u\\Temp\\real\\t.tmp");
  Scan();
  EXPECT_EQ(FileRows(), TextList{"C:\\Users\\u\\Temp\\real\\t.tmp"});
}

// The listing as it was a moment before: a folder since swapped for a link
// still shows as a plain folder.
class StaleListing : public platform::ProxyFileSystem {
 public:
  using ProxyFileSystem::ProxyFileSystem;
  void ForEachEntry(const std::string& pattern,
                    const std::function<void(const platform::DirectoryEntry&)>& visit) override {
    Inner().ForEachEntry(pattern, [&](platform::DirectoryEntry entry) {
      entry.attributes &= ~kAttrReparsePoint;
      visit(entry);
    });
  }
};

// Every case puts a folder link "C:\Users\u\Temp\<name>" to C:\Victim,
// which holds precious.doc, and something beside it whose listed name leads
// there or to another entry than itself.
TEST_F(TempScanTest, AWalkEntersOnlyTheFolderItListedByItsOwnExactName) {
  struct Case {
    const char* what;
    const char* link;    // the name of the link beside
    const char* made;    // the entry as made, and
    const char* listed;  // how it is listed (nullptr: by its name)
    bool folder;
    bool staleListing;
  };
  const Case cases[] = {
      {"a fullwidth a (U+FF41) listed as a", "a", "fullwidth-a", "a", true, false},
      {"Cafe with an e acute listed as Cafe", "Cafe", "Cafe-e-acute", "Cafe", true, false},
      {"a trailing dot, which Windows drops", "b", "b.", nullptr, true, false},
      {"a trailing space, which Windows drops", "c", "c ", nullptr, true, false},
      {"a file listed by a look-alike", "d", "d-look-alike.tmp", "plain.tmp", false, false},
      {"a link the listing shows as a folder", "e", "unused", nullptr, true, true},
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem fs;
    fs.AddVolume('C', 1);
    fs.SetEnvironment("TEMP", "C:\\Users\\u\\Temp");
    fs.AddFile("C:\\Victim\\precious.doc");
    fs.AddFile("C:\\Users\\u\\Temp\\plain.tmp");
    const std::string temp = "C:\\Users\\u\\Temp\\";
    fs.MakeLink(temp + c.link, "C:\\Victim");
    if (c.folder) {
      fs.AddFile(temp + c.made + "\\inner.tmp");
    } else {
      fs.AddFile(temp + c.made);
    }
    if (c.listed) fs.ListAs(temp + c.made, c.listed);
    StaleListing stale(fs);
    platform::FileSystem& walked = c.staleListing ? static_cast<platform::FileSystem&>(stale) : fs;
    TempFiles t;
    ScanTempFiles(t, walked);
    TextList rows;
    for (const TempFile& file : t.files) rows.push_back(file.path);
    TextList expected = {temp + "plain.tmp"};
    // A folder named exactly by itself is walked, whatever its neighbours.
    if (c.staleListing) expected.push_back(temp + c.made + "\\inner.tmp");
    EXPECT_EQ(rows, expected) << c.what;
  }
}

TEST_F(TempScanTest, RecordsTheFolderEachFileWasFoundBelow) {
  files.AddFile("C:\\Users\\u\\Temp\\a.tmp");
  files.AddFile("C:\\WINDOWS\\temp\\sub\\b.tmp");
  files.AddFile("C:\\WINDOWS\\Prefetch\\c.pf");
  files.MakeLink("C:\\WINDOWS\\Prefetch", "C:\\Elsewhere");
  files.AddFile("C:\\Elsewhere\\c.pf");
  Scan();
  ASSERT_EQ(tempFiles.folders.size(), 3u);
  EXPECT_EQ(tempFiles.folders[0].folder, "C:\\Users\\u\\Temp\\");
  EXPECT_EQ(tempFiles.folders[1].folder, "C:\\WINDOWS\\temp\\");
  EXPECT_EQ(tempFiles.folders[2].folder, "C:\\WINDOWS\\Prefetch\\");
  EXPECT_FALSE(tempFiles.folders[1].reparsePoint);
  EXPECT_TRUE(tempFiles.folders[2].reparsePoint) << "a scanned folder that is a link is walked, and said to be one";
  std::vector<std::size_t> folders;
  for (const TempFile& file : tempFiles.files) folders.push_back(file.folder);
  EXPECT_EQ(folders, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(FileRows()[2], "C:\\WINDOWS\\Prefetch\\c.pf");
}

TEST(GetSpecialFolderTest, LongPathsAreReadWhole) {
  fake::FakeFileSystem files;
  const std::string longTemp = "C:\\" + std::string(300, 'x');
  files.SetEnvironment("TEMP", longTemp);
  files.SetWindowsDirectory("C:\\WINDOWS");
  EXPECT_EQ(GetSpecialFolder(files, SpecialFolder::Temporary), longTemp + "\\");
  EXPECT_EQ(GetSpecialFolder(files, SpecialFolder::Windows), "C:\\WINDOWS\\");
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// A read-only temporary file is no reason to leave it; one in use still stays,
// as read-only as it was, and a link's attributes would be its target's.
TEST(DeleteTempFileTest, ClearsTheReadOnlyAttributeOfAPlainFileJustBeforeItsDeletion) {
  struct Case {
    const char* what;
    std::uint32_t attributes;
    bool locked;
    bool deleted;
  };
  const Case cases[] = {
      {"a plain file", platform::kAttrArchive, false, true},
      {"a read-only file", platform::kAttrReadOnly, false, true},
      {"read-only, hidden and system", platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem, false,
       true},
      {"read-only and in use", platform::kAttrReadOnly | platform::kAttrArchive, true, false},
      {"a read-only link", platform::kAttrReadOnly | platform::kAttrReparsePoint, false, false},
      {"in use", platform::kAttrArchive, true, false},
  };
  for (const Case& c : cases) {
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    const std::string path = "C:\\Temp\\a.tmp";
    files.AddFile(path, 10, c.attributes);
    files.Lock(path, c.locked);
    EXPECT_EQ(DeleteTempFile(files, path), c.deleted) << c.what;
    EXPECT_EQ(files.Exists(path), !c.deleted) << c.what;
    if (!c.deleted) {
      EXPECT_EQ(files.Attributes(path), std::optional<std::uint32_t>(c.attributes)) << c.what;
    }
  }
  fake::FakeFileSystem files;
  EXPECT_FALSE(DeleteTempFile(files, "C:\\Temp\\missing.tmp"));
}

}  // namespace
}  // namespace autoclean
