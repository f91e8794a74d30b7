#include "autoclean/fix_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "autoclean/backup_folders.h"
#include "autoclean/main_window.h"
#include "autoclean/restore_folder.h"
#include "autoclean/temp_scan.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_shell_links.h"
#include "platform/fake/fake_system.h"
#include "platform/windows_1251.h"
#include "tests/registry_file_texts.h"

namespace autoclean {
namespace {

using platform::RootKey;
using Log = std::vector<std::string>;

// The fakes, each writing what the command asks of it into one shared log.
class LoggingFiles : public fake::FakeFileSystem {
 public:
  explicit LoggingFiles(Log& log) : log_(log) {}
  // The command's own restore folder is not logged.
  bool DeleteFile(const std::string& path) override {
    if (path.rfind(kAppDataFolder, 0) == 0) return FakeFileSystem::DeleteFile(path);
    if (onDelete) onDelete();
    const bool deleted = FakeFileSystem::DeleteFile(path);
    log_.push_back(std::string(deleted ? "delete " : "keep ") + path);
    return deleted;
  }

  static constexpr char kAppDataFolder[] = "C:\\Users\\u\\AppData\\";

  std::function<void()> onDelete;

 private:
  Log& log_;
};

class LoggingSystem : public fake::FakeSystem {
 public:
  explicit LoggingSystem(Log& log) : log_(log) {}
  void Sleep(unsigned milliseconds) override { log_.push_back("sleep " + std::to_string(milliseconds)); }

 private:
  Log& log_;
};

const char kAppData[] = "C:\\Users\\u\\AppData\\Roaming";

using test::kHeader;
using test::RegistryText;

const char kRestore[] = "C:\\Users\\u\\AppData\\Roaming\\Veltrana\\autoclean\\Backup\\2026-12-16 20-05-09\\";
const char kShortcut[] = "C:\\Users\\u\\Desktop\\Old.lnk";
const char kTemp[] = "C:\\Users\\u\\Temp\\";
const char kTempA[] = "C:\\Users\\u\\Temp\\a.tmp";
const char kTempB[] = "C:\\Users\\u\\Temp\\b.tmp";

// The form of the restore folder's private copy: each byte as two lower-case hexadecimal digits.
std::string HexOf(const std::string& bytes) {
  std::string out;
  char digits[3];
  for (char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

RegistryFinding Extension(const std::string& name) {
  return RegistryFinding::EmptyExtension(name);
}

RegistryFinding Reference(RootKey root, const std::string& key, const std::string& value) {
  return RegistryFinding::FileReference(root, key, value, "C:\\gone.exe");
}

BrokenShortcut Shortcut(const std::string& path) {
  return BrokenShortcut{path, "C:\\Gone\\tool.exe"};
}

// The files as the scan of the temporary folder kTemp lists them.
TempFiles TempFilesIn(const std::vector<std::string>& paths) {
  TempFiles temp;
  temp.folders = {TempScanFolder{kTemp, false}};
  for (const std::string& path : paths) temp.files.push_back(TempFile{path, 0, 1024});
  return temp;
}

// The registry, raising from the moment `raising` is set, as the handling of
// a registry finding may.
class RaisingRegistry : public fake::FakeRegistry {
 public:
  std::unique_ptr<platform::RegistryKey> Make(RootKey root, platform::RegistryAccess access) override {
    if (raising) throw platform::RegistryError("the registry fails");
    return FakeRegistry::Make(root, access);
  }

  bool raising = false;
};

class FixCommandTest : public ::testing::Test {
 protected:
  FixCommandTest() {
    files.AddVolume('C', 1);
    files.SetEnvironment("APPDATA", kAppData);
    files.AddFolder(kAppData);
    files.AddFile(kShortcut);
    links.Add(kShortcut, "C:\\Gone\\tool.exe");
    files.AddFile(kTempA);
    files.AddFile(kTempB);
    registry.AddKey(RootKey::ClassesRoot, "\\.xyz");
    registry.AddKey(RootKey::ClassesRoot, "\\.abc");
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path", "C:\\gone.exe");
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Keep", "x");
    registry.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Tool", "", "C:\\gone.exe");

    window.Button2.SetEnabled(true);  // as the registry scan leaves it
    window.ProgressBar1.SetPosition(100);
    window.ProgressBar1.SetObserver([this](forms::Control& bar, forms::Change change) {
      if (change == forms::Change::Position) log.push_back("bar " + std::to_string(bar.Position()));
    });
    application.onProcessMessages = [this] { log.push_back("messages"); };
    dialogs.onShow = [this](const fake::FakeDialogs::Shown& shown) {
      log.push_back(shown.kind + ": " + shown.text);
      EXPECT_TRUE(findings.registry.empty()) << "emptied before the message";
      EXPECT_FALSE(window.Button2.Enabled());
    };
  }

  void SetTempFiles(const std::vector<std::string>& paths) { findings.temp = TempFilesIn(paths); }

  void Fix() { Button2Click(window, findings, cleaner); }

  Log log;
  LoggingFiles files{log};
  LoggingSystem system{log};
  fake::FakeDialogs dialogs;
  fake::FakeApplication application;
  RaisingRegistry registry;
  fake::FakeShellLinks links;
  CleanerServices cleaner{{files, system, dialogs, application}, registry, links, files};
  MainWindow window;
  Findings findings;
};

TEST_F(FixCommandTest, RunsThePassesInOrderThenSaysSoAndEnds) {
  findings.shortcuts.broken = {Shortcut(kShortcut)};
  SetTempFiles({kTempA, kTempB});
  findings.registry = {
      Extension(".xyz"),
      Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"),
      Extension(".gone"),  // deleted since the scan: the bar stays at 45
      Reference(RootKey::LocalMachine, "\\SOFTWARE\\Tool", ""),
      Reference(RootKey::LocalMachine, "\\SOFTWARE\\Tool", "Gone"),  // fails, the bar still goes to 100
  };
  Fix();
  EXPECT_EQ(log, (Log{
                     std::string("delete ") + kShortcut,
                     std::string("delete ") + kTempA,
                     std::string("delete ") + kTempB,
                     "bar 45",
                     "messages",
                     "sleep 100",
                     "bar 75",
                     "bar 45",
                     "messages",
                     "sleep 100",
                     "bar 100",
                     "bar 45",
                     "messages",
                     "sleep 100",
                     /* still 45 */ "messages",
                     "sleep 100",
                     "bar 100",
                     "bar 45",
                     "messages",
                     "sleep 100",
                     "bar 100",
                     "information: Очистка завершена. Проблемы безопастно устранены.",
                 }));
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(findings.registry.empty());
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.abc"));
  EXPECT_EQ(registry.ValueNames(RootKey::CurrentUser, "\\SOFTWARE\\Vendor"), std::vector<std::string>{"Keep"});
  EXPECT_TRUE(registry.ValueNames(RootKey::LocalMachine, "\\SOFTWARE\\Tool").empty());
  EXPECT_EQ(registry.OpenKeyCount(), 0);
  EXPECT_EQ(files.List("C:\\Users\\u\\Temp"), std::vector<std::string>{});
  EXPECT_EQ(findings.temp.files.size(), 2u) << "the findings other than the registry's stay as they were";
  EXPECT_EQ(findings.shortcuts.broken.size(), 1u);
}

// The program may sit in the tray for days between the scan and the fix.
TEST_F(FixCommandTest, RowsThatNoLongerQualifyAreLeftAloneAndNotCounted) {
  const std::string back = "C:\\Users\\u\\Desktop\\Back.lnk";
  const std::string nowhere = "C:\\Users\\u\\Desktop\\Nowhere.lnk";
  files.AddFile(back);
  links.Add(back, "C:\\Back\\tool.exe");
  files.AddFile(nowhere);
  links.Add(nowhere, "");
  registry.SetString(RootKey::ClassesRoot, "\\.gainedvalue", "", "txtfile");
  registry.AddKey(RootKey::ClassesRoot, "\\.gainedkey\\OpenWithProgids");
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Changed", "C:\\other.exe");
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Back", "C:\\Back\\tool.exe -min");
  registry.SetExpandString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Typed", "C:\\gone.exe");
  files.AddFile("C:\\Back\\tool.exe");
  findings.shortcuts.broken = {Shortcut(back), Shortcut(nowhere), Shortcut(kShortcut)};
  SetTempFiles({});
  auto reference = [](const char* value, const char* text) {
    return RegistryFinding::FileReference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", value, text);
  };
  findings.registry = {
      Extension(".gainedvalue"),
      Extension(".gainedkey"),
      Extension(".xyz"),
      reference("Changed", "C:\\gone.exe"),
      reference("Back", "C:\\Back\\tool.exe -min"),
      reference("Typed", "C:\\gone.exe"),
      reference("Path", "C:\\gone.exe"),
  };
  Fix();
  EXPECT_TRUE(files.Exists(back));
  EXPECT_TRUE(files.Exists(nowhere));
  EXPECT_FALSE(files.Exists(kShortcut));
  EXPECT_TRUE(registry.ValueExists(RootKey::ClassesRoot, "\\.gainedvalue", ""));
  EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.gainedkey\\OpenWithProgids"));
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  EXPECT_EQ(registry.ValueNames(RootKey::CurrentUser, "\\SOFTWARE\\Vendor"),
            (std::vector<std::string>{"Keep", "Changed", "Back", "Typed"}));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Очистка завершена. Проблемы безопастно устранены.");
  EXPECT_EQ(registry.OpenKeyCount(), 0);
}

TEST_F(FixCommandTest, ThePartsThatCouldNotBeRemovedAreCountedInTheClosingMessage) {
  const std::string readOnly = "C:\\Users\\u\\Desktop\\ReadOnly.lnk";
  files.AddFile(readOnly, 0, platform::kAttrReadOnly);
  links.Add(readOnly, "C:\\Gone\\tool.exe");
  registry.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe", "C:\\gone.exe");
  registry.SetGrantedAccess(RootKey::LocalMachine, "\\SOFTWARE\\Locked", fake::reg::kRead);
  files.Lock(kTempA);  // a file in use is no problem the user was told of
  findings.shortcuts.broken = {Shortcut(readOnly), Shortcut(kShortcut)};
  SetTempFiles({kTempA, kTempB});
  findings.registry = {Reference(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe"), Extension(".xyz"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")};
  Fix();
  EXPECT_TRUE(files.Exists(readOnly));
  EXPECT_TRUE(registry.ValueExists(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe"));
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "information");
  EXPECT_EQ(dialogs.shown[0].text, "Очистка завершена, но часть проблем устранить не удалось (осталось: 2).");
  EXPECT_TRUE(application.Terminated());
}

TEST_F(FixCommandTest, TheRecordNamesWhatWasRemovedWhatWasLeftAndWhy) {
  const std::string readOnly = "C:\\Users\\u\\Desktop\\ReadOnly.lnk";
  files.AddFile(readOnly, 0, platform::kAttrReadOnly);
  links.Add(readOnly, "C:\\Gone\\tool.exe");
  registry.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe", "C:\\gone.exe");
  registry.SetGrantedAccess(RootKey::LocalMachine, "\\SOFTWARE\\Locked", fake::reg::kRead);
  files.Lock(kTempA);
  findings.shortcuts.broken = {Shortcut(kShortcut), Shortcut(readOnly)};
  SetTempFiles({kTempA, kTempB});
  findings.registry = {Extension(".xyz"), Reference(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Missing"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")};
  Fix();
  EXPECT_EQ(RegistryText(files.Contents(std::string(kRestore) + "report.txt")),
            std::string("Удалено\tОшибка ярлыка\t") + kShortcut + "\r\n" + "Оставлено\tОшибка ярлыка\t" + readOnly +
                "\tудалить не удалось\r\n" + "Оставлено\tВременный файл\t" + kTempA + "\tудалить не удалось\r\n" +
                "Удалено\tВременный файл\t" + kTempB + "\r\n" + "Удалено\tНеверное расширение\tHKCR\\.xyz\r\n" +
                "Оставлено\tНеверная ссылка на файл\tHKLM\\SOFTWARE\\Locked\tExe\tC:\\gone.exe\tнет копии в папке "
                "восстановления\r\n" +
                "Уже нет\tНеверная ссылка на файл\tHKCU\\SOFTWARE\\Vendor\tMissing\tC:\\gone.exe\r\n" +
                "Удалено\tНеверная ссылка на файл\tHKCU\\SOFTWARE\\Vendor\tPath\tC:\\gone.exe\r\n");
}

TEST(FixClosingMessageTest, SaysHowManyAreLeftOnlyWhenAnyAre) {
  EXPECT_EQ(FixClosingMessage(0), "Очистка завершена. Проблемы безопастно устранены.");
  EXPECT_EQ(FixClosingMessage(1), "Очистка завершена, но часть проблем устранить не удалось (осталось: 1).");
  EXPECT_EQ(FixClosingMessage(12), "Очистка завершена, но часть проблем устранить не удалось (осталось: 12).");
}

TEST_F(FixCommandTest, EmptyListsShowTheMessageWithoutTouchingTheBar) {
  SetTempFiles({});
  Fix();
  EXPECT_EQ(log, Log{"information: Очистка завершена. Проблемы безопастно устранены."});
  EXPECT_EQ(window.ProgressBar1.Position(), 100);
  EXPECT_EQ(application.processMessagesCalls, 0);
  EXPECT_TRUE(application.Terminated());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, "Information");
}

TEST_F(FixCommandTest, FailedFileDeletionsAndUnusableRowsArePassedOver) {
  files.Lock(kTempA);
  files.AddFile("C:\\Users\\u\\Temp\\ro.tmp", 0, platform::kAttrReadOnly);
  findings.shortcuts.broken = {
      Shortcut(kShortcut), BrokenShortcut{},  // no path to delete
      Shortcut(kShortcut),                    // listed twice: gone, so no longer broken, and not deleted again
  };
  SetTempFiles({kTempA, "C:\\Users\\u\\Temp\\ro.tmp", kTempB, "C:\\Users\\u\\Temp\\vanished.tmp"});
  Fix();
  EXPECT_EQ(log, (Log{
                     std::string("delete ") + kShortcut,
                     std::string("keep ") + kTempA,
                     "keep C:\\Users\\u\\Temp\\ro.tmp",
                     "delete C:\\Users\\u\\Temp\\ro.tmp",  // once its read-only attribute is cleared
                     std::string("delete ") + kTempB,
                     "keep C:\\Users\\u\\Temp\\vanished.tmp",
                     "information: Очистка завершена. Проблемы безопастно устранены.",
                 }));
  EXPECT_TRUE(application.Terminated());
}

TEST_F(FixCommandTest, AnErrorFromARegistryRowEndsTheCommandWithoutTheMessage) {
  SetTempFiles({kTempA});
  findings.registry = {
      Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"),
      Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Keep"),  // the registry fails under it
      Extension(".xyz"),
  };
  int messages = 0;
  application.onProcessMessages = [&] { registry.raising = ++messages == 2; };
  EXPECT_THROW(Fix(), platform::RegistryError);
  EXPECT_FALSE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"));
  EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz")) << "the rows after it are not handled";
  EXPECT_EQ(findings.registry.size(), 3u);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(application.Terminated());
  EXPECT_TRUE(window.Button2.Enabled()) << "the program stays open and the command can be tried again";
  EXPECT_EQ(window.ProgressBar1.Position(), 45) << "at the finding under way";
  EXPECT_FALSE(files.Exists(kTempA));
}

TEST_F(FixCommandTest, ASecondClickWhileRunningDoesNothing) {
  findings.registry = {Extension(".xyz"), Extension(".abc")};
  SetTempFiles({});
  int calls = 0;
  application.onProcessMessages = [&] {
    EXPECT_FALSE(window.Button2.Enabled());
    if (++calls == 1) Fix();  // what a click reaching the handler now would do
  };
  Fix();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.abc"));
}

TEST_F(FixCommandTest, ExitPressedMeanwhileLetsThePassesFinishBeforeTheEnd) {
  findings.registry = {Extension(".xyz"), Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")};
  SetTempFiles({kTempA});
  application.onProcessMessages = [&] { application.Terminate(); };
  bool terminatedAtMessage = false;
  dialogs.onShow = [&](const fake::FakeDialogs::Shown&) { terminatedAtMessage = application.Terminated(); };
  Fix();
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  EXPECT_FALSE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"));
  EXPECT_TRUE(findings.registry.empty());
  ASSERT_EQ(dialogs.shown.size(), 1u) << "shown, and dismissed at once by the pending end on Windows";
  EXPECT_TRUE(terminatedAtMessage);
  EXPECT_TRUE(application.Terminated());
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

TEST_F(FixCommandTest, CopiesWhatItRemovesIntoARestoreFolderBeforeTheFirstDeletion) {
  files.SetContents(kShortcut, std::string("L\0\0\0shortcut bytes", 18));
  findings.shortcuts.broken = {Shortcut(kShortcut)};
  SetTempFiles({kTempA});
  findings.registry = {Extension(".xyz"), Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"),
                       Reference(RootKey::LocalMachine, "\\SOFTWARE\\Tool", "")};
  std::string atFirstDeletion;
  files.onDelete = [&] {
    if (atFirstDeletion.empty()) atFirstDeletion = files.Contents(std::string(kRestore) + "fix-copy.txt");
  };
  Fix();
  EXPECT_NE(atFirstDeletion.find("S\t" + HexOf("Old.lnk") + "\t" + HexOf(kShortcut) + "\r\n"), std::string::npos)
      << "the copy is written before anything is deleted:\n"
      << atFirstDeletion;
  for (const char* key : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.xyz", "HKEY_CURRENT_USER\\SOFTWARE\\Vendor",
                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool"})
    EXPECT_NE(atFirstDeletion.find(HexOf(key)), std::string::npos) << key;
  const std::string registryFile = std::string(kHeader) +
                                   "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.xyz]\r\n"
                                   "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vendor]\r\n\"Path\"=\"C:\\\\gone.exe\"\r\n"
                                   "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool]\r\n@=\"C:\\\\gone.exe\"\r\n"
                                   "\r\n";
  EXPECT_EQ(RegistryText(files.Contents(std::string(kRestore) + "registry.reg")), registryFile);
  EXPECT_FALSE(files.Exists(std::string(kRestore) + "fix-copy.txt")) << "gone once the fix is over";
  EXPECT_FALSE(files.Exists(std::string(kRestore) + "fix-journal.txt"));
  EXPECT_EQ(files.Contents(std::string(kRestore) + "shortcuts\\Old.lnk"), std::string("L\0\0\0shortcut bytes", 18));
  EXPECT_EQ(files.Contents(std::string(kRestore) + "shortcuts.txt"), std::string("Old.lnk\t") + kShortcut + "\r\n");
  EXPECT_FALSE(files.Exists(kShortcut));
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  EXPECT_EQ(dialogs.shown.at(0).text, kFixDoneMessage);
}

// The registry editor that imports the file is the system's, which sees the
// classes root as two hives and the machine's software key without the 32-bit
// view: each key is named where it really lives, as the key opened to delete it says.
TEST_F(FixCommandTest, TheRegistryFileNamesEachKeyWhereItReallyLives) {
  const std::string user = fake::FakeRegistry::kUserHive;
  struct Case {
    const char* what;
    std::function<void(fake::FakeRegistry&)> arrange;
    RegistryFinding finding;
    const char* section;
    std::function<bool(fake::FakeRegistry&)> removed;
  };
  const Case cases[] = {
      {"the user's extension key under the merged classes root",
       [](fake::FakeRegistry& r) { r.AddKey(RootKey::CurrentUser, "\\SOFTWARE\\Classes\\.mine"); }, Extension(".mine"),
       "HKEY_CURRENT_USER\\SOFTWARE\\Classes\\.mine",
       [](fake::FakeRegistry& r) { return !r.KeyExists(RootKey::CurrentUser, "\\SOFTWARE\\Classes\\.mine"); }},
      {"the machine's extension key under the merged classes root",
       [](fake::FakeRegistry& r) { r.AddKey(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\.theirs"); },
       Extension(".theirs"), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.theirs",
       [](fake::FakeRegistry& r) { return !r.KeyExists(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\.theirs"); }},
      {"a key the 32-bit view redirects",
       [](fake::FakeRegistry& r) {
         r.Redirect(RootKey::LocalMachine, "SOFTWARE", "SOFTWARE\\Wow6432Node");
         r.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "", "C:\\gone.exe");
       },
       Reference(RootKey::LocalMachine, "\\SOFTWARE\\Tool32", ""), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tool32",
       [](fake::FakeRegistry& r) {
         return !r.ValueExists(RootKey::LocalMachine, "\\SOFTWARE\\Wow6432Node\\Tool32", "");
       }},
      {"a key the 32-bit view shares through a link",
       [](fake::FakeRegistry& r) {
         r.Redirect(RootKey::LocalMachine, "SOFTWARE", "SOFTWARE\\Wow6432Node");
         r.MakeLink(RootKey::LocalMachine, "SOFTWARE\\Wow6432Node\\Classes", "\\REGISTRY\\MACHINE\\SOFTWARE\\Classes");
         r.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\app\\DefaultIcon", "", "C:\\gone.exe");
       },
       Reference(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\app\\DefaultIcon", ""),
       "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\app\\DefaultIcon",
       [](fake::FakeRegistry& r) {
         return !r.ValueExists(RootKey::LocalMachine, "\\SOFTWARE\\Classes\\app\\DefaultIcon", "");
       }},
  };
  for (const Case& c : cases) {
    fake::FakeRegistry r;
    r.MergeClassesRoot();
    c.arrange(r);
    fake::FakeFileSystem f;
    f.AddVolume('C', 1);
    f.SetEnvironment("APPDATA", kAppData);
    f.AddFolder(kAppData);
    MainWindow w;
    w.Button2.SetEnabled(true);
    Findings fd;
    fd.registry = {c.finding};
    fake::FakeDialogs d;
    fake::FakeApplication a;
    Button2Click(w, fd, CleanerServices{{f, system, d, a}, r, links, f});
    const std::string text = RegistryText(f.Contents(std::string(kRestore) + "registry.reg"));
    EXPECT_NE(text.find(std::string("\r\n[") + c.section + "]\r\n"), std::string::npos) << c.what << ":\n" << text;
    EXPECT_TRUE(c.removed(r)) << c.what;
    EXPECT_EQ(d.shown.at(0).text, kFixDoneMessage) << c.what;
  }
}

// The text before the first NUL is what the scan tested; the rest of the data
// is the user's too, and comes back with it. A string without its NUL could
// not come back as it was (writing it adds one), so it stays.
TEST_F(FixCommandTest, AStringWithMoreAfterItsFirstNulIsCopiedByteForByte) {
  registry.SetValue(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail", platform::kRegSz,
                    std::string("C:\\gone.exe\0tail\0", 17));
  registry.SetValue(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "NoEnd", platform::kRegSz, "C:\\gone.exe");
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "NoEnd")};
  SetTempFiles({});
  Fix();
  EXPECT_EQ(
      RegistryText(files.Contents(std::string(kRestore) + "registry.reg")),
      std::string(kHeader) +
          "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vendor]\r\n"
          "\"Tail\"=hex(1):43,00,3a,00,5c,00,67,00,6f,00,6e,00,65,00,2e,00,65,00,78,00,65,00,00,00,74,00,61,00,69,00,"
          "6c,00,00,00\r\n"
          "\r\n");
  EXPECT_FALSE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail"));
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "NoEnd"));
}

// What is deleted is exactly what was copied: a value whose bytes changed after
// the copy, even only after its first NUL, stays.
TEST_F(FixCommandTest, AValueChangedAfterItsCopyIsNotDeleted) {
  registry.SetValue(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail", platform::kRegSz,
                    std::string("C:\\gone.exe\0a\0", 14));
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail")};
  SetTempFiles({});
  application.onProcessMessages = [&] {
    registry.SetValue(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail", platform::kRegSz,
                      std::string("C:\\gone.exe\0b\0", 14));
  };
  Fix();
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Tail"));
  EXPECT_EQ(dialogs.shown.at(0).text, FixClosingMessage(1));
}

// The scan and the re-check read a registry link as the key it is; so does the
// deletion, which never reaches into the link's target.
TEST_F(FixCommandTest, TheDeletionActsOnTheLinkKeyThatWasExaminedNotItsTarget) {
  const std::string target = std::string(fake::FakeRegistry::kUserHive) + "\\SOFTWARE\\Target";
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Target", "Exe", "C:\\gone.exe");
  registry.MakeLink(RootKey::CurrentUser, "\\SOFTWARE\\Linked", target);
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Linked", "Exe", "C:\\gone.exe");
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Linked", "Exe")};
  SetTempFiles({});
  Fix();
  EXPECT_FALSE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Linked", "Exe"));
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Target", "Exe"));
  EXPECT_NE(RegistryText(files.Contents(std::string(kRestore) + "registry.reg"))
                .find("[HKEY_CURRENT_USER\\SOFTWARE\\Linked]"),
            std::string::npos);
}

// Text the code page cannot hold was read as a look-alike: the value may well be live.
TEST_F(FixCommandTest, AValueWhoseNameOrTextTheCodePageCannotHoldIsNeverDeleted) {
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Lossy", "C:\\gone.exe");
  registry.MarkValueDataInexact(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Lossy");
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Namee", "C:\\gone.exe");
  registry.MarkValueNameInexact(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Namee");
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Lossy"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Namee")};
  SetTempFiles({});
  Fix();
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Lossy"));
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Namee"));
  EXPECT_EQ(dialogs.shown.at(0).text, kFixDoneMessage) << "no longer findings, so none is left";
}

TEST_F(FixCommandTest, WithoutARestoreFolderNoShortcutOrRegistryFindingIsRemovedButTemporaryFilesGo) {
  const std::function<void(fake::FakeFileSystem&)> arrangements[] = {
      [](fake::FakeFileSystem& f) { f.UnsetEnvironment("APPDATA"); },
      [](fake::FakeFileSystem& f) { f.DenyWrites(kAppData); },  // access denied, or a full disk
  };
  for (const auto& arrange : arrangements) {
    fake::FakeFileSystem f;
    f.AddVolume('C', 1);
    f.SetEnvironment("APPDATA", kAppData);
    f.AddFolder(kAppData);
    f.AddFile(kShortcut);
    f.AddFile(kTempA);
    arrange(f);
    MainWindow w;
    w.Button2.SetEnabled(true);
    Findings fd;
    fd.shortcuts.broken = {Shortcut(kShortcut)};
    fd.temp = TempFilesIn({kTempA});
    fd.registry = {Extension(".xyz"), Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"),
                   Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Gone")};
    fake::FakeDialogs d;
    fake::FakeApplication a;
    Button2Click(w, fd, CleanerServices{{f, system, d, a}, registry, links, f});
    EXPECT_TRUE(f.Exists(kShortcut));
    EXPECT_FALSE(f.Exists(kTempA));
    EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
    EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, "Очистка завершена, но часть проблем устранить не удалось (осталось: 3).")
        << "the shortcut, the key and the value; the row already gone is no problem left";
    EXPECT_TRUE(a.Terminated());
    EXPECT_FALSE(f.Exists(kRestore));
  }
}

TEST_F(FixCommandTest, OnlyASuccessfulFixRemovesTheOlderRestoreFolders) {
  const std::string backup = std::string(kAppData) + "\\Veltrana\\autoclean\\Backup\\";
  for (int day = 1; day <= 10; ++day)
    files.AddFile(backup + RestoreFolderName({2026, 11, day, 9, 0, 0}) + "\\registry.reg");
  registry.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe", "C:\\gone.exe");
  registry.SetGrantedAccess(RootKey::LocalMachine, "\\SOFTWARE\\Locked", fake::reg::kRead);
  // The locked value cannot be opened for deletion, so it has no copy either.
  findings.registry = {Reference(RootKey::LocalMachine, "\\SOFTWARE\\Locked", "Exe"),
                       Reference(RootKey::LocalMachine, "\\SOFTWARE\\Tool", "")};
  SetTempFiles({});
  Fix();
  EXPECT_TRUE(files.Exists(backup + "2026-11-01 09-00-00")) << "a value was left: eleven folders stay";
  EXPECT_TRUE(files.Exists(kRestore));

  MainWindow again;
  again.Button2.SetEnabled(true);
  Findings againFound;
  againFound.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")};
  system.now.second = 10;
  Button2Click(again, againFound, cleaner);
  EXPECT_FALSE(files.Exists(backup + "2026-11-01 09-00-00"));
  EXPECT_FALSE(files.Exists(backup + "2026-11-02 09-00-00"));
  EXPECT_TRUE(files.Exists(backup + "2026-11-03 09-00-00"));
  EXPECT_TRUE(files.Exists(kRestore));
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// What changes in the temporary folder while the program waits in the tray,
// and which of the scanned files the fix may still delete.
TEST_F(FixCommandTest, TemporaryFilesWhoseFoldersChangedSinceTheScanAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeFileSystem&)> change;
    bool deep, inner, top;  // whether Temp\sub\deep\d.tmp, Temp\sub\s.tmp and Temp\t.tmp go
  };
  const Case cases[] = {
      {"nothing", [](fake::FakeFileSystem&) {}, true, true, true},
      {"a subfolder swapped for a link",
       [](fake::FakeFileSystem& f) { f.MakeLink("C:\\Users\\u\\Temp\\sub", "C:\\Victim"); }, false, false, true},
      {"a deeper folder swapped for a link",
       [](fake::FakeFileSystem& f) { f.MakeLink("C:\\Users\\u\\Temp\\sub\\deep", "C:\\Victim"); }, false, true, true},
      {"the scanned folder swapped for a link",
       [](fake::FakeFileSystem& f) { f.MakeLink("C:\\Users\\u\\Temp", "C:\\Victim"); }, false, false, false},
  };
  for (const Case& c : cases) {
    LoggingFiles f{log};
    f.AddVolume('C', 1);
    f.SetEnvironment("TEMP", "C:\\Users\\u\\Temp");
    f.SetWindowsDirectory("C:\\NoWindows");
    for (const char* path :
         {"C:\\Users\\u\\Temp\\sub\\deep\\d.tmp", "C:\\Users\\u\\Temp\\sub\\s.tmp", "C:\\Users\\u\\Temp\\t.tmp"})
      f.AddFile(path);
    // The names a deletion through a link would reach.
    for (const char* path : {"C:\\Victim\\d.tmp", "C:\\Victim\\s.tmp", "C:\\Victim\\t.tmp", "C:\\Victim\\deep\\d.tmp",
                             "C:\\Victim\\sub\\s.tmp", "C:\\Victim\\sub\\deep\\d.tmp"})
      f.AddFile(path);
    const CleanerServices onTheseFiles{{f, system, dialogs, application}, registry, links, f};
    MainWindow w;
    Findings fd;
    ScanTempFiles(fd.temp, f);
    ASSERT_EQ(fd.temp.files.size(), 3u) << c.what;
    c.change(f);
    const std::vector<std::string> victims = f.List("C:\\Victim");
    const bool existed[] = {f.Exists("C:\\Users\\u\\Temp\\sub\\deep\\d.tmp"),
                            f.Exists("C:\\Users\\u\\Temp\\sub\\s.tmp"), f.Exists("C:\\Users\\u\\Temp\\t.tmp")};
    w.Button2.SetEnabled(true);
    dialogs.shown.clear();
    dialogs.onShow = nullptr;
    Button2Click(w, fd, onTheseFiles);
    EXPECT_EQ(f.List("C:\\Victim"), victims) << c.what;
    // A folder swapped away took its files with it; those still there stay unless they go.
    const std::pair<const char*, bool> scanned[] = {
        {"C:\\Users\\u\\Temp\\sub\\deep\\d.tmp", c.deep},
        {"C:\\Users\\u\\Temp\\sub\\s.tmp", c.inner},
        {"C:\\Users\\u\\Temp\\t.tmp", c.top},
    };
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(f.Exists(scanned[i].first), existed[i] && !scanned[i].second) << c.what << ": " << scanned[i].first;
    }
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.shown[0].text, kFixDoneMessage) << c.what << ": a temporary file left is no problem left";
  }
}

TEST_F(FixCommandTest, AFileRowWithoutItsScannedFolderIsNotDeleted) {
  SetTempFiles({kTempA, kTempB, "C:\\Users\\u\\Temp\\c.tmp"});
  findings.temp.folders.push_back(TempScanFolder{"C:\\", false});
  findings.temp.files[1].folder = kNoTempScanFolder;
  findings.temp.files[2].folder = 1;
  files.AddFile("C:\\Users\\u\\Temp\\c.tmp");
  Fix();
  EXPECT_FALSE(files.Exists(kTempA));
  EXPECT_TRUE(files.Exists(kTempB)) << "no folder recorded";
  EXPECT_TRUE(files.Exists("C:\\Users\\u\\Temp\\c.tmp")) << "a drive root is no folder of its own";
}

TEST_F(FixCommandTest, TheRestoreFolderOfThisFixIsKeptWhenTheClockWasSetBack) {
  const std::string backup = std::string(kAppData) + "\\Veltrana\\autoclean\\Backup\\";
  for (int year = 2030; year < 2030 + 12; ++year)
    files.AddFile(backup + RestoreFolderName({year, 1, 1, 0, 0, 0}) + "\\registry.reg");
  files.AddFile(backup + RestoreFolderName({2026, 1, 1, 0, 0, 0}) + "\\registry.reg");
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")};
  SetTempFiles({});
  Fix();
  EXPECT_EQ(dialogs.shown.at(0).text, kFixDoneMessage);
  EXPECT_EQ(RegistryText(files.Contents(std::string(kRestore) + "registry.reg")),
            std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vendor]\r\n\"Path\"=\"C:\\\\gone.exe\"\r\n\r\n");
  EXPECT_FALSE(files.Exists(backup + "2026-01-01 00-00-00")) << "older than this fix's folder";
  for (int year = 2030; year < 2030 + 12; ++year)
    EXPECT_TRUE(files.Exists(backup + RestoreFolderName({year, 1, 1, 0, 0, 0}))) << "named later: kept";
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// The program killed at any moment of its fix: thrown out of the first write
// to its restore folder past a given count, so that nothing after it happens.
struct Killed {};

class KilledFiles : public fake::FakeFileSystem {
 public:
  bool WriteNewFile(const std::string& path, const std::string& bytes) override {
    return Step() && FakeFileSystem::WriteNewFile(path, bytes);
  }
  bool CopyToNewFile(const std::string& from, const std::string& to) override {
    return Step() && FakeFileSystem::CopyToNewFile(from, to);
  }
  bool MoveOver(const std::string& from, const std::string& to) override {
    return Step() && FakeFileSystem::MoveOver(from, to);
  }
  bool DeleteFile(const std::string& path) override { return Step() && FakeFileSystem::DeleteFile(path); }
  bool CreateFolder(const std::string& path) override { return Step() && FakeFileSystem::CreateFolder(path); }

  int killAt = -1;  // the step that never happens; -1: none
  int steps = 0;

 private:
  // Once killed, nothing more is written.
  bool Step() {
    if (killAt >= 0 && steps++ >= killAt) throw Killed{};
    return true;
  }
};

// One seeded value, whether the fix finds it and what another program writes there after a kill.
struct DeadValue {
  const char* name;
  const char* text;
};
const DeadValue kDeadValues[] = {{"First", "C:\\gone\\1.exe"},
                                 {"Second", "C:\\gone\\2.exe"},
                                 {"Third", "C:\\gone\\3.exe"}};
const char kVendor[] = "\\SOFTWARE\\Vendor";
const char kDesktopLink[] = "C:\\Users\\u\\Desktop\\Old.lnk";

struct KillRun {
  Log log;
  KilledFiles files;
  LoggingSystem system{log};
  fake::FakeDialogs dialogs;
  fake::FakeApplication application;
  fake::FakeRegistry registry;
  fake::FakeShellLinks links;
  CleanerServices cleaner{{files, system, dialogs, application}, registry, links, files};
  MainWindow window;
  Findings findings;

  KillRun() {
    files.AddVolume('C', 1);
    files.SetEnvironment("APPDATA", kAppData);
    files.AddFolder(kAppData);
    files.AddFile(kDesktopLink);
    files.SetContents(kDesktopLink, "shortcut bytes");
    links.Add(kDesktopLink, "C:\\gone\\tool.exe");
    registry.AddKey(RootKey::ClassesRoot, "\\.xyz");
    for (const DeadValue& value : kDeadValues)
      registry.SetString(RootKey::CurrentUser, kVendor, value.name, value.text);
    window.Button2.SetEnabled(true);
    findings.shortcuts.broken = {Shortcut(kDesktopLink)};
    findings.registry.push_back(Extension(".xyz"));
    for (const DeadValue& value : kDeadValues) {
      findings.registry.push_back(
          RegistryFinding::FileReference(RootKey::CurrentUser, kVendor, value.name, value.text));
    }
  }

  // Whether the fix ran to its end.
  bool Fix(int killAt) {
    files.killAt = killAt;
    try {
      Button2Click(window, findings, cleaner);
    } catch (const Killed&) {
      files.killAt = -1;
      return false;
    }
    files.killAt = -1;
    return true;
  }

  std::string RegistryFile() { return RegistryText(files.Contents(std::string(kRestore) + "registry.reg")); }
};

std::string Escaped(std::string text) {
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) text.insert(at, "\\");
  return text;
}

// At every kill point: importing the registry file at once puts back every
// value the fix removed, and of those it did not remove only the one under
// way, with the very bytes it still holds; once another program has changed
// them and the cleaner has started again, it names exactly what was removed.
TEST(FixKilledTest, AtEveryPointTheRestoreFileNamesWhatWasRemovedAndAtMostTheValueUnderWay) {
  int points = 0;
  for (int killAt = 0;; ++killAt) {
    KillRun run;
    const bool finished = run.Fix(killAt);
    const std::string file = run.RegistryFile();
    std::vector<const DeadValue*> removed;
    int named = 0, namedButThere = 0;
    for (const DeadValue& value : kDeadValues) {
      const std::string line = "\"" + std::string(value.name) + "\"=\"" + Escaped(value.text) + "\"";
      const bool gone = !run.registry.ValueExists(RootKey::CurrentUser, kVendor, value.name);
      const bool inFile = file.find(line) != std::string::npos;
      if (gone) removed.push_back(&value);
      EXPECT_TRUE(!gone || inFile) << "kill " << killAt << ": " << value.name << " removed and not in\n" << file;
      named += inFile;
      namedButThere += inFile && !gone;
    }
    const bool keyGone = !run.registry.KeyExists(RootKey::ClassesRoot, "\\.xyz");
    EXPECT_TRUE(!keyGone || file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.xyz]") != std::string::npos) << killAt;
    EXPECT_LE(namedButThere, 1) << "kill " << killAt << ":\n" << file;
    const std::string list = run.files.Contents(std::string(kRestore) + "shortcuts.txt");
    if (!run.files.Exists(kDesktopLink)) {
      EXPECT_NE(list.find(kDesktopLink), std::string::npos) << killAt;
      EXPECT_EQ(run.files.Contents(std::string(kRestore) + "shortcuts\\Old.lnk"), "shortcut bytes") << killAt;
    }
    if (finished) {
      EXPECT_EQ(namedButThere, 0);
      EXPECT_EQ(named, 3);
      EXPECT_FALSE(run.files.Exists(std::string(kRestore) + "fix-journal.txt"));
      break;
    }
    // Another program writes newer data; then the cleaner starts again.
    for (const DeadValue& value : kDeadValues) {
      if (run.registry.ValueExists(RootKey::CurrentUser, kVendor, value.name))
        run.registry.SetString(RootKey::CurrentUser, kVendor, value.name, "C:\\Windows\\newer.exe");
    }
    SettleRestoreFolders(run.files, run.registry, BackupFolderPath(run.files));
    const std::string settled = run.RegistryFile();
    for (const DeadValue& value : kDeadValues) {
      const bool gone = !run.registry.ValueExists(RootKey::CurrentUser, kVendor, value.name);
      EXPECT_EQ(settled.find("\"" + std::string(value.name) + "\"=") != std::string::npos, gone)
          << "settled after kill " << killAt << ": " << value.name << "\n"
          << settled;
    }
    EXPECT_EQ(settled.find("newer"), std::string::npos);
    EXPECT_FALSE(run.files.Exists(std::string(kRestore) + "fix-journal.txt")) << killAt;
    EXPECT_FALSE(run.files.Exists(std::string(kRestore) + "fix-copy.txt")) << killAt;
    const bool shortcutGone = !run.files.Exists(kDesktopLink);
    EXPECT_EQ(run.files.Exists(std::string(kRestore) + "shortcuts\\Old.lnk"), shortcutGone) << killAt;
    ++points;
    ASSERT_LT(killAt, 200) << "the fix never ends";
  }
  EXPECT_GT(points, 10) << "kill points tried";
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// Another program changes and deletes values after the copy, while the
// deletions are under way: the restore file ends with what the fix removed only.
TEST_F(FixCommandTest, TheRestoreFileEndsWithExactlyWhatWasRemoved) {
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Changed", "C:\\gone.exe");
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Deleted", "C:\\gone.exe");
  files.AddFile("C:\\Live\\tool.exe");
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Changed"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Deleted"), Extension(".xyz")};
  SetTempFiles({});
  int row = 0;
  application.onProcessMessages = [&] {
    if (++row != 2) return;
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Changed", "C:\\Live\\tool.exe");
    auto key = registry.Make(RootKey::CurrentUser, platform::RegistryAccess::All);
    ASSERT_TRUE(key->OpenKey("\\SOFTWARE\\Vendor"));
    ASSERT_TRUE(key->DeleteValue("Deleted"));
  };
  Fix();
  EXPECT_EQ(RegistryText(files.Contents(std::string(kRestore) + "registry.reg")),
            std::string(kHeader) +
                "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vendor]\r\n\"Path\"=\"C:\\\\gone.exe\"\r\n"
                "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.xyz]\r\n\r\n");
  EXPECT_EQ(dialogs.shown.at(0).text, kFixDoneMessage);
}

// A key nobody may open any more cannot be looked at again: it is no proof
// that the finding is gone, so it stays and is counted, unlike a key that is gone.
TEST_F(FixCommandTest, ARowWhoseKeyCannotBeOpenedAgainIsLeftAndCounted) {
  findings.registry = {Reference(RootKey::CurrentUser, "\\SOFTWARE\\Locked", "Exe"), Extension(".locked"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path"),
                       Reference(RootKey::CurrentUser, "\\SOFTWARE\\Gone", "Exe"), Extension(".gone")};
  SetTempFiles({});
  struct Case {
    const char* what;
    bool beforeTheCopy;
  };
  for (const Case& c :
       {Case{"locked after the scan, before the fix", true}, Case{"locked while the fix runs", false}}) {
    fake::FakeRegistry r;
    r.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Locked", "Exe", "C:\\gone.exe");
    r.AddKey(RootKey::ClassesRoot, "\\.locked");
    r.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path", "C:\\gone.exe");
    const auto lock = [&r] {
      r.SetGrantedAccess(RootKey::CurrentUser, "\\SOFTWARE\\Locked", 0);
      r.SetGrantedAccess(RootKey::ClassesRoot, "\\.locked", 0);
    };
    if (c.beforeTheCopy) lock();
    fake::FakeFileSystem f;
    f.AddVolume('C', 1);
    f.SetEnvironment("APPDATA", kAppData);
    f.AddFolder(kAppData);
    MainWindow w;
    w.Button2.SetEnabled(true);
    Findings fd;
    fd.registry = findings.registry;
    fake::FakeDialogs d;
    fake::FakeApplication a;
    if (!c.beforeTheCopy) a.onProcessMessages = lock;
    Button2Click(w, fd, CleanerServices{{f, system, d, a}, r, links, f});
    EXPECT_TRUE(r.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Locked", "Exe")) << c.what;
    EXPECT_TRUE(r.KeyExists(RootKey::ClassesRoot, "\\.locked")) << c.what;
    EXPECT_FALSE(r.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")) << c.what;
    EXPECT_EQ(d.shown.at(0).text, FixClosingMessage(2)) << c.what;
  }
}

}  // namespace
}  // namespace autoclean
