// Closing the main window only hides it; "Выход" ends the program.

#include <gtest/gtest.h>

#include "tests/windows/cleaner_windows_win.h"

namespace wintest {
namespace {

using namespace autoclean;

struct HideRequest {
  const char* name;
  bool (*send)(HWND main);
};

// Sends `request` to a freshly started cleaner and checks that its main window
// is hidden, not destroyed, and that the program runs on with nothing shown.
void CheckOnlyHides(const HideRequest& request) {
  SCOPED_TRACE(request.name);
  Cleaner cleaner = StartCleaner();
  ASSERT_TRUE(cleaner.program.Started()) << CleanerExe();
  ASSERT_NE(cleaner.main, nullptr) << "the main window did not appear";
  ASSERT_TRUE(request.send(cleaner.main));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(cleaner.main); }, 3000)) << "the main window stayed visible";
  EXPECT_FALSE(cleaner.program.WaitForExit(1500)) << "the program ended";
  EXPECT_TRUE(IsWindow(cleaner.main)) << "the main window was destroyed";
  for (HWND window : TopLevelWindows(cleaner.program.Id())) {
    EXPECT_FALSE(IsWindowVisible(window)) << "still visible: " << ClassName(window) << " \"" << Text(window) << "\"";
  }
}

const HideRequest kCloseRequests[] = {
    {"WM_CLOSE from another program", [](HWND main) { return PostMessageA(main, WM_CLOSE, 0, 0) != 0; }},
    {"the close system command", [](HWND main) { return PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0) != 0; }},
    {"Alt+F4 typed on the keyboard", [](HWND main) { return PressAltF4(main); }},
};

TEST(Closing, RequestsToCloseTheMainWindowOnlyHideIt) {
  for (const HideRequest& request : kCloseRequests) CheckOnlyHides(request);
}

TEST(Closing, TheMenuBarCommandHidesTheMainWindow) {
  CheckOnlyHides({"the menu bar's \"Свернуть в трей\"", [](HWND main) {
                    return PostMessageA(main, WM_COMMAND, MAKEWPARAM(MainWindow::kMenuN1, 0), 0) != 0;
                  }});
}

TEST(Closing, ExitButtonEndsTheProgramAtOnceWithCodeZero) {
  Cleaner cleaner = StartCleaner();
  ASSERT_TRUE(cleaner.program.Started()) << CleanerExe();
  ASSERT_NE(cleaner.main, nullptr) << "the main window did not appear";
  HWND exit = FindChild(cleaner.main, MainWindow::kButton1);
  ASSERT_NE(exit, nullptr);
  // Clicked at once, while the registry scan is most likely still running.
  ASSERT_TRUE(ClickButton(exit));
  const std::optional<DWORD> code = cleaner.program.WaitForExit(5000);
  ASSERT_TRUE(code) << "the program was still running 5 s after \"Выход\"";
  EXPECT_EQ(*code, 0u);
}

}  // namespace
}  // namespace wintest
