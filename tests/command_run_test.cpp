/*
 * Plays the command-line fix and listing from start to exit code over fakes of the files,
 * registry, dialogs and message loop. The fixture plants a temp file, an extension key and forty
 * registry values naming files that do not exist. Run starts a CommandRun, pumps the dispatcher
 * until the application is terminated and returns the exit code; the tests then look at what the
 * fakes still hold, the record in the restore folder and the text given to the list writer. Faults
 * such as a locked file must be arranged before Run.
 */
#include "autoclean/command_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "autoclean/backup_folders.h"
#include "autoclean/command_line.h"
#include "autoclean/finding_list.h"
#include "autoclean/restore_folder.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_shell_links.h"
#include "platform/fake/fake_system.h"
#include "platform/fake/fake_ui_dispatcher.h"
#include "platform/windows_1251.h"

namespace autoclean {
namespace {

using platform::RootKey;

const char kAppData[] = "C:\\Users\\u\\AppData\\Roaming";
// Lies below kAppData, which the fixture sets as APPDATA, so the two must change together: Record
// looks for the report here.
const char kBackup[] = "C:\\Users\\u\\AppData\\Roaming\\Veltrana\\autoclean\\Backup\\";
const char kTemp[] = "C:\\Users\\u\\Temp";
const char kTempFile[] = "C:\\Users\\u\\Temp\\setup.tmp";
constexpr int kDeadValues = 40;

std::string ValueName(int i) {
  return "Path" + std::to_string(i);
}

// A file of the restore folder as the program's text (UTF-16LE after its byte-order mark).
std::string TextOf(const std::string& file) {
  // A file that cannot be decoded comes back as a message with its raw contents, so the search in
  // a test fails and prints it instead of reading an empty optional.
  return platform::Windows1251FromUtf16LeFile(file).value_or("not a UTF-16LE file of the program's text: " + file);
}

// The cleaner's platform as a run from the command line meets it, with the
// messages it processes running the dispatcher's tasks as the real loop does.
class CommandRunTest : public ::testing::Test {
 protected:
  CommandRunTest() {
    files.AddVolume('C', 1);
    files.SetEnvironment("APPDATA", kAppData);
    files.AddFolder(kAppData);
    files.SetEnvironment("TEMP", kTemp);
    files.AddFile(kTempFile, 4096);
    registry.AddKey(RootKey::ClassesRoot, "\\.xyz");
    registry.AddKey(RootKey::LocalMachine, "\\SOFTWARE");
    // Enough findings that the scan has many tasks queued when it ends.
    for (int i = 0; i < kDeadValues; ++i)
      registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", ValueName(i),
                         "C:\\gone" + std::to_string(i) + ".exe");
    // Names no file, so the fix must leave it: this tells removing single values from removing
    // their whole key.
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Keep", "x");
    // Tasks can therefore run nested inside whatever call processes messages, not only from the
    // loop in Run.
    application.onProcessMessages = [this] { ui.RunAll(); };
  }

  // Starts the run and plays the message loop until it asks to end.
  std::optional<int> Run(CommandRun::Action action) {
    // The writer reads listWritable when the text arrives, and its false stands for a listing that
    // could not be written.
    CommandRun run(cleaner, ui, action, [this](const std::string& text) {
      written.push_back(text);
      return listWritable;
    });
    run.Start();
    // Bounds a run that never terminates the application: the loop ends after 30 seconds and the
    // check below fails, instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!application.Terminated() && std::chrono::steady_clock::now() < deadline) {
      // With no task waiting, sleeps a millisecond rather than spinning until the next one is
      // posted.
      if (!ui.RunOne()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(application.Terminated()) << "the run did not end";
    EXPECT_EQ(ui.Pending(), 0u) << "the scan's tasks all ran before the end";
    return run.ExitCode();
  }

  // Each value still there adds one, so 40 means untouched and 0 all removed.
  int DeadValuesLeft() const {
    int left = 0;
    for (int i = 0; i < kDeadValues; ++i)
      left += registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", ValueName(i));
    return left;
  }

  std::string Record() const {
    const std::vector<std::string> listed = files.List(kBackup);
    for (const std::string& path : listed) {
      // The size is tested first because `path.size() - 10` would wrap around for a shorter path.
      // Only the end is matched, ten characters for "report.txt", so the folders in between need
      // not be known.
      if (path.size() > 10 && path.compare(path.size() - 10, 10, "report.txt") == 0)
        return TextOf(files.Contents(path));
    }
    return "no record";
  }

  fake::FakeFileSystem files;
  fake::FakeSystem system;
  fake::FakeDialogs dialogs;
  fake::FakeApplication application;
  fake::FakeRegistry registry;
  fake::FakeShellLinks links;
  fake::FakeUiDispatcher ui;
  // Declared after the fakes, so they are constructed before it and destroyed after it.
  CleanerServices cleaner{{files, system, dialogs, application}, registry, links, files};
  std::vector<std::string> written;
  bool listWritable = true;
};

TEST_F(CommandRunTest, TheFixStartsOnlyOnceEveryFindingOfTheScanIsDeliveredAndRemovesAllOfThem) {
  EXPECT_EQ(Run(CommandRun::Action::Fix), kExitDone);
  EXPECT_EQ(DeadValuesLeft(), 0);
  EXPECT_TRUE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Keep"));
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  EXPECT_FALSE(files.Exists(kTempFile));
  EXPECT_TRUE(dialogs.shown.empty()) << "no message box";
  const std::string record = Record();
  EXPECT_NE(record.find("Удалено\tВременный файл\t" + std::string(kTempFile) + "\r\n"), std::string::npos) << record;
  EXPECT_NE(record.find("Удалено\tНеверное расширение\tHKCR\\.xyz\r\n"), std::string::npos) << record;
  for (int i = 0; i < kDeadValues; ++i) {
    // For i = 7 the fields after the kind are `HKCU\SOFTWARE\Vendor`, `Path7` and `C:\gone7.exe`,
    // parted by tabs and ended by CRLF.
    const std::string line = "Удалено\tНеверная ссылка на файл\tHKCU\\SOFTWARE\\Vendor\t" + ValueName(i) +
                             "\tC:\\gone" + std::to_string(i) + ".exe\r\n";
    EXPECT_NE(record.find(line), std::string::npos) << line;
  }
  // This would also hold for the text "no record"; the lookups above prove that there is a record.
  EXPECT_EQ(record.find("Оставлено"), std::string::npos) << record;
}

TEST_F(CommandRunTest, AFindingStillInPlaceEndsWithOneAndTheRecordSaysWhy) {
  files.Lock(kTempFile);
  EXPECT_EQ(Run(CommandRun::Action::Fix), kExitLeft);
  // One finding that cannot be removed must not keep the others from going.
  EXPECT_EQ(DeadValuesLeft(), 0);
  EXPECT_NE(Record().find("Оставлено\tВременный файл\t" + std::string(kTempFile) + "\tудалить не удалось\r\n"),
            std::string::npos)
      << Record();
}

TEST_F(CommandRunTest, WithoutARestoreFolderTheFixEndsWithTwoAndRemovesNoRegistryFinding) {
  // Only the variable goes; the folder it named is still in the fake file system.
  files.UnsetEnvironment("APPDATA");
  EXPECT_EQ(Run(CommandRun::Action::Fix), kExitFailed);
  EXPECT_EQ(DeadValuesLeft(), kDeadValues);
}

TEST_F(CommandRunTest, NothingFoundEndsWithZero) {
  // The fixture's registry already holds findings, so this run gets one of its own; the temp file
  // is deleted for the same reason.
  fake::FakeRegistry empty;
  empty.AddKey(RootKey::LocalMachine, "\\SOFTWARE");
  files.DeleteFile(kTempFile);
  // Built by hand because Run works on `cleaner`, which is tied to the fixture's registry. It
  // still needs the fixture's `ui`, the dispatcher that onProcessMessages drains.
  CommandRun run(CleanerServices{{files, system, dialogs, application}, empty, links, files}, ui,
                 CommandRun::Action::Fix, [](const std::string&) { return true; });
  run.Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!application.Terminated() && std::chrono::steady_clock::now() < deadline) ui.RunOne();
  EXPECT_EQ(run.ExitCode(), kExitDone);
}

TEST_F(CommandRunTest, TheListingWritesEveryFindingAndChangesNothing) {
  EXPECT_EQ(Run(CommandRun::Action::List), kExitDone);
  // Asserted, since `written[0]` would be out of range without it. The whole listing must arrive
  // in a single call.
  ASSERT_EQ(written.size(), 1u);
  const std::string& text = written[0];
  // Position 0, not merely found: the temp file comes first, and its line starts with the kind,
  // without the outcome word the record puts before it.
  EXPECT_EQ(text.find("Временный файл\t" + std::string(kTempFile) + "\r\n"), 0u) << text;
  EXPECT_NE(text.find("Неверное расширение\tHKCR\\.xyz\r\n"), std::string::npos) << text;
  for (int i = 0; i < kDeadValues; ++i)
    EXPECT_NE(text.find("\tHKCU\\SOFTWARE\\Vendor\t" + ValueName(i) + "\t"), std::string::npos) << i;
  EXPECT_EQ(DeadValuesLeft(), kDeadValues);
  EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  EXPECT_TRUE(files.Exists(kTempFile));
  EXPECT_FALSE(files.Exists(std::string(kAppData) + "\\Veltrana")) << "no restore folder";
}

TEST_F(CommandRunTest, AListingThatCannotBeWrittenEndsWithTwo) {
  listWritable = false;
  EXPECT_EQ(Run(CommandRun::Action::List), kExitFailed);
}

}  // namespace
}  // namespace autoclean
