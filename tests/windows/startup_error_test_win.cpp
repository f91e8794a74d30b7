// An error in the start-up sequence, watched from outside: the error box comes
// up, the rest of the start-up is skipped, and the program runs on with what
// was done. The splash's tick shows the main window even while the box is up,
// and the main window stays after the box is dismissed.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "platform/win32/unique_handle.h"
#include "tests/windows/scan_run_win.h"

namespace wintest {
namespace {

using namespace autoclean;

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Sets the value `name` of the key `path` below `root`, creating the key, to a REG_DWORD.
bool SetDwordValue(HKEY root, const char* path, const char* name, DWORD data) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  platform::UniqueKey key(opened);
  return RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
         ERROR_SUCCESS;
}

TEST(StartupError, TheErrorBoxOutlastsTheSplashAndTheMainWindowIsShownAndStays) {
  if (!InSandbox()) GTEST_SKIP() << "breaks the user's shell folders: runs only in a throw-away prefix";
  ASSERT_TRUE(SetDwordValue(HKEY_CURRENT_USER, kShellFolders, "Desktop", 1));

  Program program = Program::Start(CleanerExe());
  ASSERT_TRUE(program.Started()) << CleanerExe();
  const DWORD pid = program.Id();
  const std::uint64_t start = NowMs();
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = FindMessageBox(pid)) != nullptr; }, 30000))
      << "no error box; the program " << (program.Running() ? "runs" : "ended");
  const std::uint64_t boxAt = NowMs() - start;
  const std::string boxText = MessageBoxText(box);
  std::cout << "[ startup  ] the error box came at " << boxAt << " ms: \"" << Text(box) << "\" / \"" << boxText << "\""
            << std::endl;
  EXPECT_EQ(boxText, "Invalid data type for 'Desktop'.");
  EXPECT_EQ(Text(box), "Автоочистка");

  // Left up well past the splash's second; the splash's tick shows the main window meanwhile.
  HWND main = nullptr;
  std::uint64_t mainShownAt = 0;
  bool splashSeen = false;
  while (NowMs() - start < boxAt + 2500) {
    if (HWND splash = FindTopLevel(pid, kSplashClass)) splashSeen = splashSeen || IsWindowVisible(splash);
    if (!mainShownAt && (main = FindTopLevel(pid, kMainWindowClass)) && IsWindowVisible(main)) {
      mainShownAt = NowMs() - start;
    }
    Sleep(10);
  }
  std::cout << "[ startup  ] the main window was "
            << (mainShownAt ? "shown at " + std::to_string(mainShownAt) + " ms" : std::string("never shown"))
            << "; the splash was " << (splashSeen ? "" : "never ") << "seen" << std::endl;
  ASSERT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the error box went away by itself";
  SaveScreenshot("error-box-up");
  EXPECT_EQ(FindTopLevel(pid, kSplashClass), nullptr) << "the splash still exists with the error box up";
  ASSERT_NE(mainShownAt, 0u) << "the main window was not shown while the error box was up";
  ASSERT_NE(main, nullptr);

  HWND ok = FindChild(box, IDOK);
  ASSERT_NE(ok, nullptr) << "the error box has no OK button";
  ASSERT_TRUE(ClickButton(ok));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000))
      << "the error box stayed after OK";

  // The rest of the start-up was skipped: no registry scan begins, and no
  // splash comes back; watched for a while since either would come at once.
  HWND panel = FindChild(main, MainWindow::kPanel1);
  HWND fix = FindChild(main, MainWindow::kButton2);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(fix, nullptr);
  const std::uint64_t dismissedAt = NowMs();
  while (NowMs() - dismissedAt < 2000) {
    ASSERT_TRUE(IsWindowVisible(main)) << "the main window went away after the error box";
    ASSERT_FALSE(IsWindowEnabled(fix)) << "the fix button was enabled, Panel1 \"" << Text(panel) << "\"";
    const std::string shown = Text(panel);
    ASSERT_FALSE(IsRegistryPass(shown) || shown == kScanSteps.back().panel)
        << "a registry scan runs or ran: Panel1 \"" << shown << "\"";
    HWND splash = FindTopLevel(pid, kSplashClass);
    ASSERT_FALSE(splash && IsWindowVisible(splash)) << "the splash came back after the error box";
    ASSERT_EQ(FindMessageBox(pid), nullptr) << "another box: \"" << MessageBoxText(FindMessageBox(pid)) << "\"";
    Sleep(20);
  }
  // The temporary-files total, found before the error, stands.
  EXPECT_EQ(ScanStepMismatch(ReadMainWindow(main)), "");
  std::cout << "[ startup  ] after the box: Panel1 \"" << Text(panel) << "\", Label2 \""
            << Text(FindChild(main, MainWindow::kLabel2)) << "\", Label9 \""
            << Text(FindChild(main, MainWindow::kLabel9)) << "\"" << std::endl;
  SaveScreenshot("error-box-dismissed");

  HWND exit = FindChild(main, MainWindow::kButton1);
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(ClickButton(exit));
  const std::optional<DWORD> code = program.WaitForExit(5000);
  ASSERT_TRUE(code) << "the program was still running 5 s after \"Выход\"";
  EXPECT_EQ(*code, 0u);
}

// After an early stop there is no tray icon to bring a hidden window back from.
TEST(StartupError, WithoutATrayIconACloseRequestOrMinimiseToTrayEndsTheProgram) {
  if (!InSandbox()) GTEST_SKIP() << "breaks the user's shell folders: runs only in a throw-away prefix";
  ASSERT_TRUE(SetDwordValue(HKEY_CURRENT_USER, kShellFolders, "Desktop", 1));
  struct Request {
    const char* what;
    UINT message;
    WPARAM wParam;
  };
  const Request requests[] = {
      {"WM_CLOSE", WM_CLOSE, 0},
      {"\"Свернуть в трей\"", WM_COMMAND, MAKEWPARAM(MainWindow::kMenuN1, 0)},
  };
  for (const Request& request : requests) {
    Program program = Program::Start(CleanerExe());
    ASSERT_TRUE(program.Started()) << CleanerExe();
    const DWORD pid = program.Id();
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = FindMessageBox(pid)) != nullptr; }, 30000)) << request.what;
    ASSERT_TRUE(ClickButton(FindChild(box, IDOK))) << request.what;
    HWND main = WaitForTopLevel(pid, kMainWindowClass, true, 10000);
    ASSERT_NE(main, nullptr) << request.what;
    ASSERT_TRUE(PostMessageA(main, request.message, request.wParam, 0)) << request.what;
    const std::optional<DWORD> code = program.WaitForExit(5000);
    ASSERT_TRUE(code) << "still running 5 s after " << request.what << "; the main window is "
                      << (IsWindowVisible(main) ? "shown" : "hidden");
    EXPECT_EQ(*code, 0u) << request.what;
  }
}

}  // namespace
}  // namespace wintest
