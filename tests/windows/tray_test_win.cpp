// Hiding the running cleaner and getting it back through its notification-area
// icon, with real mouse and keyboard input on the icon that Wine shows in its
// "Wine System Tray" window (there is no taskbar in the test display).

#include <gtest/gtest.h>

#include <iostream>

#include "tests/windows/cleaner_windows_win.h"

#include <shellapi.h>

namespace wintest {
namespace {

using namespace autoclean;

// Runs this thread's messages while waiting: the decoy window below belongs to
// it, and activation changes are sent to its thread.
bool WaitPumping(const std::function<bool()>& condition, unsigned timeoutMs) {
  return WaitUntil(
      [&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        return condition();
      },
      timeoutMs, 10);
}

void Settle(unsigned ms) {
  WaitPumping([] { return false; }, ms);
}

BOOL CALLBACK MatchTrayWindow(HWND window, LPARAM param) {
  if (!IsWindowVisible(window)) return TRUE;
  if (ClassName(window) != "Shell_TrayWnd" && Text(window) != "Wine System Tray") return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

// The visible window that shows the notification icons.
HWND FindTrayWindow() {
  HWND tray = nullptr;
  EnumWindows(MatchTrayWindow, reinterpret_cast<LPARAM>(&tray));
  return tray;
}

BOOL CALLBACK DescribeVisibleWindow(HWND window, LPARAM param) {
  if (IsWindowVisible(window)) {
    *reinterpret_cast<std::string*>(param) +=
        " [" + ClassName(window) + " \"" + Text(window) + "\" " + ToString(ScreenRect(window)) + "]";
  }
  return TRUE;
}

std::string VisibleWindows() {
  std::string list;
  EnumWindows(DescribeVisibleWindow, reinterpret_cast<LPARAM>(&list));
  return list;
}

// The centre of the first icon of the tray window, in screen coordinates.
std::optional<POINT> FirstIconCentre() {
  HWND tray = FindTrayWindow();
  if (!tray || !IsWindowVisible(tray)) return std::nullopt;
  // Wine lays the icons out from the client area's top-left corner, each a
  // small icon with a 2-pixel border.
  POINT centre = {(GetSystemMetrics(SM_CXSMICON) + 4) / 2, (GetSystemMetrics(SM_CYSMICON) + 4) / 2};
  ClientToScreen(tray, &centre);
  return centre;
}

enum class Press { LeftClick, LeftDoubleClick, RightClick };

// Moves the real cursor onto the icon and clicks there.
bool ClickIcon(Press press) {
  // Far enough from the last gesture that the two cannot make a double-click.
  static std::uint64_t lastClickAt = 0;
  const std::uint64_t apart = GetDoubleClickTime() + 100;
  if (lastClickAt && NowMs() < lastClickAt + apart) Settle(static_cast<unsigned>(lastClickAt + apart - NowMs()));
  const std::optional<POINT> at = FirstIconCentre();
  if (!at) return false;
  SetCursorPos(at->x, at->y);
  Settle(50);
  const DWORD down = press == Press::RightClick ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  const DWORD up = press == Press::RightClick ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  for (int click = 0; click < (press == Press::LeftDoubleClick ? 2 : 1); ++click) {
    SendMouseAt(*at, {down});
    Sleep(20);
    SendMouseAt(*at, {up});
    Sleep(40);
  }
  lastClickAt = NowMs();
  return true;
}

void TypeKey(WORD key) {
  INPUT input[2] = {};
  for (INPUT& i : input) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
  }
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
  Sleep(30);
}

// The component's icon as the shell knows it: the window that owns it and its
// identifier, found by asking the shell about each top-level window of `pid`.
struct ShellIcon {
  HWND window = nullptr;
  UINT id = 0;
};

ShellIcon FindShellIcon(DWORD pid) {
  for (HWND window : TopLevelWindows(pid)) {
    const std::string name = ClassName(window);
    if (name == kMainWindowClass || name == kSplashClass || name == "TApplication") continue;
    for (UINT id = 0; id < 16; ++id) {
      if (ShellHasIcon(window, id)) return {window, id};
    }
  }
  return {};
}

// The item texts of the visible pop-up menu of `pid`, or nullopt when none is up.
// Another process's menu handle may not be readable; its texts are then empty.
struct PopUp {
  HWND window = nullptr;
  std::vector<std::string> items;
};

PopUp FindPopUp(DWORD pid) {
  PopUp popUp;
  for (HWND window : TopLevelWindows(pid)) {
    if (ClassName(window) == "#32768" && IsWindowVisible(window)) popUp.window = window;
  }
  if (!popUp.window) return popUp;
  DWORD_PTR menu = 0;
  SendMessageTimeoutW(popUp.window, 0x01E1 /* MN_GETHMENU */, 0, 0, SMTO_ABORTIFHUNG, 2000, &menu);
  const HMENU handle = reinterpret_cast<HMENU>(menu);
  for (int i = 0; handle && i < GetMenuItemCount(handle); ++i) {
    wchar_t text[64] = L"";
    const int length = GetMenuStringW(handle, i, text, 64, MF_BYPOSITION);
    popUp.items.push_back(Readable(text, length > 0 ? static_cast<std::size_t>(length) : 0));
  }
  return popUp;
}

// Right-clicks the icon, chooses item `index` (from 0) of the pop-up menu of
// `pid` by keyboard, and returns what the menu held.
std::optional<PopUp> ChooseFromPopUp(DWORD pid, int index) {
  if (!ClickIcon(Press::RightClick)) return std::nullopt;
  PopUp popUp;
  if (!WaitPumping([&] { return (popUp = FindPopUp(pid)).window != nullptr; }, 3000)) return std::nullopt;
  for (int i = 0; i <= index; ++i) TypeKey(VK_DOWN);
  TypeKey(VK_RETURN);
  if (!WaitPumping([&] { return FindPopUp(pid).window == nullptr; }, 3000)) return std::nullopt;
  return popUp;
}

class Tray : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cleaner_ = new Cleaner(StartCleaner());
    // A window of this process to take the foreground away from the cleaner.
    decoy_ = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "decoy", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 600, 120, 60,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }

  static void TearDownTestSuite() {
    if (decoy_) DestroyWindow(decoy_);
    delete cleaner_;
    cleaner_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(cleaner_->program.Started()) << CleanerExe();
    ASSERT_NE(cleaner_->main, nullptr) << "the main window did not appear";
    ASSERT_TRUE(cleaner_->program.Running());
    ASSERT_TRUE(WaitPumping([] { return FirstIconCentre().has_value(); }, 5000))
        << "no tray window with an icon; visible windows:" << VisibleWindows();
    // Every test starts with the window shown.
    if (!IsWindowVisible(Main())) {
      ASSERT_TRUE(ChooseFromPopUp(Pid(), 1));
      ASSERT_TRUE(WaitPumping([] { return IsWindowVisible(Main()) != 0; }, 3000));
    }
  }

  static HWND Main() { return cleaner_->main; }
  static DWORD Pid() { return cleaner_->program.Id(); }

  static bool Shown() { return IsWindowVisible(Main()) && !IsIconic(Main()); }
  static bool WaitShownInFront() {
    return WaitPumping([] { return Shown() && GetForegroundWindow() == Main(); }, 3000);
  }
  static bool WaitHidden() {
    return WaitPumping([] { return !IsWindowVisible(Main()); }, 3000);
  }

  // Makes the decoy the foreground window; false when it cannot be.
  static bool TakeForeground() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Asked again while waiting: an activation of the cleaner may still be on its way.
      const bool taken = WaitPumping(
          [] {
            if (GetForegroundWindow() == decoy_) return true;
            SetForegroundWindow(decoy_);
            return false;
          },
          3000);
      // The X server's focus follows a moment later; a click on the tray made
      // before it has would race with it.
      Settle(300);
      if (taken && GetForegroundWindow() == decoy_) return true;
    }
    return false;
  }

  static Cleaner* cleaner_;
  static HWND decoy_;
};

Cleaner* Tray::cleaner_ = nullptr;
HWND Tray::decoy_ = nullptr;

struct HideThenShow {
  const char* hide;
  bool (*send)(HWND main);
  const char* show;
  bool (*restore)(DWORD pid);
};

const HideThenShow kHideThenShow[] = {
    {"the menu bar's \"Свернуть в трей\"",
     [](HWND main) { return PostMessageA(main, WM_COMMAND, MAKEWPARAM(MainWindow::kMenuN1, 0), 0) != 0; },
     "a double-click on the icon", [](DWORD) { return ClickIcon(Press::LeftDoubleClick); }},
    {"the minimise command", [](HWND main) { return PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0) != 0; },
     "\"Развернуть\" from the icon's menu", [](DWORD pid) { return ChooseFromPopUp(pid, 1).has_value(); }},
    {"WM_CLOSE", [](HWND main) { return PostMessageA(main, WM_CLOSE, 0, 0) != 0; }, "a double-click on the icon",
     [](DWORD) { return ClickIcon(Press::LeftDoubleClick); }},
};

TEST_F(Tray, EachHideCommandHidesAndTheIconBringsTheWindowBackInFront) {
  for (const HideThenShow& step : kHideThenShow) {
    SCOPED_TRACE(std::string(step.hide) + ", then " + step.show);
    ASSERT_TRUE(step.send(Main()));
    EXPECT_TRUE(WaitHidden()) << "still visible";
    EXPECT_FALSE(IsIconic(Main())) << "minimised instead of hidden";
    EXPECT_TRUE(cleaner_->program.Running());
    ASSERT_TRUE(TakeForeground());
    ASSERT_TRUE(step.restore(Pid()));
    EXPECT_TRUE(WaitShownInFront()) << "visible " << IsWindowVisible(Main()) << ", foreground "
                                    << (GetForegroundWindow() == Main());
  }
}

TEST_F(Tray, ThePopUpMenuOffersMinimiseAndRestore) {
  const std::optional<PopUp> first = ChooseFromPopUp(Pid(), 0);
  ASSERT_TRUE(first) << "no pop-up menu after a right-click on the icon";
  if (first->items.empty()) {
    std::cout << "[ tray     ] the menu's texts cannot be read from here; see the tray-menu screenshot" << std::endl;
  } else {
    EXPECT_EQ(first->items, (std::vector<std::string>{"Свернуть", "Развернуть"}));
  }
  EXPECT_TRUE(WaitHidden()) << "\"Свернуть\" left the window visible";

  ASSERT_TRUE(ChooseFromPopUp(Pid(), 0));
  Settle(300);
  EXPECT_FALSE(IsWindowVisible(Main())) << "\"Свернуть\" on a hidden window showed it";

  ASSERT_TRUE(TakeForeground());
  ASSERT_TRUE(ChooseFromPopUp(Pid(), 1));
  EXPECT_TRUE(WaitShownInFront()) << "\"Развернуть\" did not show the window in front";

  ASSERT_TRUE(TakeForeground());
  ASSERT_TRUE(ChooseFromPopUp(Pid(), 1));
  EXPECT_TRUE(WaitShownInFront()) << "\"Развернуть\" on a shown window did not bring it to the front";
}

TEST_F(Tray, TheMenuAppearsAtTheCursorWithoutChangingTheWindow) {
  ASSERT_TRUE(ClickIcon(Press::RightClick));
  PopUp popUp;
  ASSERT_TRUE(WaitPumping([&] { return (popUp = FindPopUp(Pid())).window != nullptr; }, 3000));
  Settle(200);
  SaveScreenshot("tray-menu");
  const Rect menu = ScreenRect(popUp.window);
  const POINT at = *FirstIconCentre();
  EXPECT_NEAR(menu.left, at.x, 2) << ToString(menu);
  EXPECT_NEAR(menu.top, at.y, 2) << ToString(menu);
  EXPECT_TRUE(IsWindowVisible(Main())) << "the right button hid the window";
  TypeKey(VK_ESCAPE);
  EXPECT_TRUE(WaitPumping([] { return FindPopUp(Pid()).window == nullptr; }, 3000));
  EXPECT_TRUE(IsWindowVisible(Main()));
}

TEST_F(Tray, ASingleClickBringsTheShownWindowToTheFrontAndLeavesAHiddenOneHidden) {
  ASSERT_TRUE(TakeForeground());
  ASSERT_TRUE(ClickIcon(Press::LeftClick));
  if (!WaitShownInFront()) {
    // Under load Wine now and then gives the focus to the desktop after the
    // click on its tray window; a second click shows whether the first was lost.
    std::cout << "[ tray     ] after the first click the foreground is " << ClassName(GetForegroundWindow())
              << "; clicking again" << std::endl;
    ASSERT_TRUE(TakeForeground());
    ASSERT_TRUE(ClickIcon(Press::LeftClick));
    EXPECT_TRUE(WaitShownInFront()) << "foreground is " << ClassName(GetForegroundWindow());
  }

  ASSERT_TRUE(ClickIcon(Press::LeftDoubleClick));
  EXPECT_TRUE(WaitHidden()) << "a double-click on a shown window left it visible";

  ASSERT_TRUE(ClickIcon(Press::LeftClick));
  Settle(500);
  EXPECT_FALSE(IsWindowVisible(Main())) << "a single click showed the hidden window";
}

TEST_F(Tray, TheIconComesBackWhenTheTaskbarIsCreatedAgainAndStillWorks) {
  const ShellIcon icon = FindShellIcon(Pid());
  ASSERT_NE(icon.window, nullptr) << "the shell holds no icon of the cleaner";
  // What a restarted shell has lost: the icon.
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = icon.window;
  data.uID = icon.id;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_FALSE(ShellHasIcon(icon.window, icon.id));

  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 3000, &ignored);
  EXPECT_TRUE(WaitPumping([&] { return ShellHasIcon(icon.window, icon.id); }, 3000)) << "the icon did not come back";
  ASSERT_TRUE(WaitPumping([] { return FirstIconCentre().has_value(); }, 3000));

  ASSERT_TRUE(ClickIcon(Press::LeftDoubleClick));
  EXPECT_TRUE(WaitHidden()) << "a double-click on the icon put back did nothing";
  ASSERT_TRUE(ClickIcon(Press::LeftDoubleClick));
  EXPECT_TRUE(WaitPumping([] { return Shown(); }, 3000));
}

}  // namespace
}  // namespace wintest
