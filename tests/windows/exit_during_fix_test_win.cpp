// "Выход" pressed while the fix command is deleting registry rows: the command
// still finishes all its passes, its closing message does not wait for the
// user, and the program ends with code 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;

// Each registry row of the command takes at least 100 ms: 25 rows keep it busy
// for well over two seconds, and "Выход" comes in the middle of them.
constexpr int kExtensionKeys = 25;
constexpr unsigned kRowPauseMs = 100;
constexpr unsigned kExitPressedAfterMs = 800;

// A dead file reference under the user's key: the last pass, so the last rows.
constexpr char kDeadReferenceKey[] = "SOFTWARE\\W2ExitTest";
constexpr char kDeadReferenceValue[] = "Dead";

std::string ExtensionKey(int i) {
  return ".w2exit" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

std::vector<std::string> TempFiles() {
  return {TempFolder() + "w2exit-setup.tmp", TempFolder() + "w2exit sub\\Журнал.log",
          WindowsFolder() + "temp\\w2exit.tmp"};
}

bool ValueExists(HKEY root, const std::string& path, const std::string& name) {
  platform::UniqueKey key;
  return ::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS &&
         ::RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool FileExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ExitDuringFix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = PlantFixtures();
    if (problem_.empty()) problem_ = Run();
  }

  static std::string PlantFixtures() {
    for (const std::string& path : TempFiles()) {
      if (!WriteFileOfSize(path, 4096)) return "cannot write " + path;
    }
    // Wine's classes root is HKLM\Software\Classes alone, so the keys are
    // written through the classes root itself.
    for (int i = 0; i < kExtensionKeys; ++i) {
      if (!CreateKey(HKEY_CLASSES_ROOT, ExtensionKey(i))) return "cannot create HKCR\\" + ExtensionKey(i);
    }
    if (!SetStringValue(HKEY_CURRENT_USER, kDeadReferenceKey, kDeadReferenceValue, "C:\\W2ExitGone\\tool.exe")) {
      return std::string("cannot write HKCU\\") + kDeadReferenceKey;
    }
    return std::string();
  }

  static std::string Run() {
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    rows_ = CountIn(Text(FindChild(cleaner.main, MainWindow::kLabel1)));
    if (rows_ < kExtensionKeys + 1) return "Label1 counts " + std::to_string(rows_) + " registry entries";

    HWND fix = FindChild(cleaner.main, MainWindow::kButton2);
    HWND exit = FindChild(cleaner.main, MainWindow::kButton1);
    HWND bar = FindChild(cleaner.main, MainWindow::kProgressBar1);
    const DWORD pid = cleaner.program.Id();
    // Posted: the command runs inside the click and would hold a sent one.
    if (!PostMessageA(fix, BM_CLICK, 0, 0)) return "cannot click the fix button";
    const std::uint64_t fixAt = NowMs();
    while (NowMs() - fixAt < kExitPressedAfterMs) Sleep(10);
    // Only a command still amid its registry rows tests anything.
    if (!cleaner.program.Running()) return "the program ended before \"Выход\" was pressed";
    if (FindMessageBox(pid)) return "the command was over before \"Выход\" was pressed";
    const int position = ProgressPosition(bar);
    if (position != 45 && position != 75) return "the bar stands at " + std::to_string(position);

    if (!ClickButton(exit)) return "cannot press \"Выход\"";
    exitAnsweredMs_ = NowMs() - fixAt;
    // Watches for the closing message until the process is gone.
    std::uint64_t boxSince = 0;
    while (cleaner.program.Running() && NowMs() - fixAt < rows_ * kRowPauseMs * 3 + 10000) {
      const std::uint64_t now = NowMs();
      if (FindMessageBox(pid)) {
        if (!boxSince) boxSince = now;
        boxSeen_ = true;
        longestBoxMs_ = std::max(longestBoxMs_, now - boxSince);
      } else {
        boxSince = 0;
      }
      Sleep(2);
    }
    exitCode_ = cleaner.program.WaitForExit(0);
    endedMs_ = NowMs() - fixAt;
    if (!exitCode_) cleaner.program.Terminate();
    std::cout << "[ timing   ] " << rows_ << " registry rows; \"Выход\" answered " << exitAnsweredMs_
              << " ms after the fix click, the program ended after " << endedMs_ << " ms; the closing message "
              << (boxSeen_ ? "was seen for " + std::to_string(longestBoxMs_) + " ms" : "was never seen") << std::endl;
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "deletes system folders' contents: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static std::string problem_;
  static int rows_;
  static std::uint64_t exitAnsweredMs_, endedMs_, longestBoxMs_;
  static bool boxSeen_;
  static std::optional<DWORD> exitCode_;
};

std::string ExitDuringFix::problem_;
int ExitDuringFix::rows_ = 0;
std::uint64_t ExitDuringFix::exitAnsweredMs_ = 0, ExitDuringFix::endedMs_ = 0, ExitDuringFix::longestBoxMs_ = 0;
bool ExitDuringFix::boxSeen_ = false;
std::optional<DWORD> ExitDuringFix::exitCode_;

TEST_F(ExitDuringFix, EndsWithCodeZeroOnceThePassesAreDone) {
  ASSERT_TRUE(exitCode_) << "still running " << endedMs_ << " ms after the fix click";
  EXPECT_EQ(*exitCode_, 0u) << std::hex << "exit code 0x" << *exitCode_;
  EXPECT_LT(exitAnsweredMs_, rows_ * kRowPauseMs) << "\"Выход\" was answered only after the command";
  EXPECT_GE(endedMs_, rows_ * kRowPauseMs) << "ended before every registry row had had its pause";
  // A crash would bring up the debugger and its box a moment later.
  Sleep(1500);
  for (const std::string& sign : CrashSigns()) ADD_FAILURE() << sign;
}

TEST_F(ExitDuringFix, TheClosingMessageDoesNotWaitForTheUser) {
  EXPECT_LT(longestBoxMs_, 500u) << "the closing message stayed on screen for " << longestBoxMs_ << " ms";
}

TEST_F(ExitDuringFix, EveryPassRanToItsEnd) {
  for (const std::string& path : TempFiles()) EXPECT_FALSE(FileExists(path)) << path;
  for (int i = 0; i < kExtensionKeys; ++i) {
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ExtensionKey(i))) << "HKCR\\" << ExtensionKey(i);
  }
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kDeadReferenceKey, kDeadReferenceValue))
      << "the last pass's value HKCU\\" << kDeadReferenceKey << " [" << kDeadReferenceValue << "]";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kDeadReferenceKey)) << "only the value is deleted";
}

}  // namespace
}  // namespace wintest
