// The tray-icon component in this process: the shell's notifications arriving
// at its hidden window become mouse events and pop-up menus as the cleaner needs.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/forms/tray_icon_win.h"
#include "platform/win32/messages.h"
#include "tests/windows/harness_win.h"

#include <shellapi.h>

namespace wintest {
namespace {

using forms::MouseButton;
using forms::ShiftState;
using forms::TrayIcon;

struct Event {
  MouseButton button;
  ShiftState shift;
  bool operator==(const Event& o) const { return button == o.button && shift == o.shift; }
};

void Notify(const TrayIcon& tray, UINT mouseMessage) {
  ::SendMessageA(tray.Handle(), platform::kTrayNotifyMessage, 1, mouseMessage);
}

// Sets the keys this thread reads as held down (GetKeyState).
void HoldKeys(std::initializer_list<int> keys) {
  BYTE state[256] = {};
  for (int key : keys) state[key] = 0x80;
  ::SetKeyboardState(state);
}

class TrayIconTest : public ::testing::Test {
 protected:
  TrayIconTest() : application(::GetModuleHandleA(nullptr), 0, platform::TaskbarButton::None), tray(application) {
    tray.OnMouseDown([this](MouseButton button, ShiftState shift) { events.push_back({button, shift}); });
  }
  ~TrayIconTest() override { HoldKeys({}); }

  platform::Win32Application application;
  TrayIcon tray;
  std::vector<Event> events;
};

TEST_F(TrayIconTest, ShellMouseMessagesBecomeMouseDownEvents) {
  struct Case {
    UINT message;
    std::vector<Event> raised;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, {{MouseButton::Left, forms::ssLeft}}},
      {WM_LBUTTONDBLCLK, {{MouseButton::Left, forms::ssLeft | forms::ssDouble}}},
      {WM_RBUTTONDOWN, {{MouseButton::Right, forms::ssRight}}},
      {WM_RBUTTONDBLCLK, {{MouseButton::Right, forms::ssRight | forms::ssDouble}}},
      {WM_MBUTTONDOWN, {{MouseButton::Middle, forms::ssMiddle}}},
      {WM_MBUTTONDBLCLK, {{MouseButton::Middle, forms::ssMiddle | forms::ssDouble}}},
      {WM_LBUTTONUP, {}},
      {WM_MBUTTONUP, {}},
      {WM_MOUSEMOVE, {}},
  };
  for (const Case& c : cases) {
    events.clear();
    Notify(tray, c.message);
    EXPECT_EQ(events, c.raised) << std::hex << c.message;
  }
}

TEST_F(TrayIconTest, ModifierKeysHeldAtThatMomentAreAdded) {
  HoldKeys({VK_SHIFT, VK_CONTROL});
  Notify(tray, WM_LBUTTONDOWN);
  HoldKeys({VK_MENU});
  Notify(tray, WM_LBUTTONDBLCLK);
  EXPECT_EQ(events, (std::vector<Event>{
                        {MouseButton::Left, forms::ssLeft | forms::ssShift | forms::ssCtrl},
                        {MouseButton::Left, forms::ssLeft | forms::ssDouble | forms::ssAlt},
                    }));
}

TEST_F(TrayIconTest, DisabledRaisesNothing) {
  tray.SetEnabled(false);
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP}) Notify(tray, message);
  EXPECT_TRUE(events.empty());
}

TEST_F(TrayIconTest, TheTipIsEmptyUnlessHintsAreShown) {
  tray.SetHint("Автоочистка");
  EXPECT_EQ(tray.TipText(), "");
  tray.SetShowHint(true);
  EXPECT_EQ(tray.TipText(), "Автоочистка");
  tray.SetHint(std::string(200, 'x'));
  EXPECT_EQ(tray.TipText(), std::string(127, 'x'));
}

// True when the shell holds an icon of `window` (the component's id is 1).
bool ShellHasIcon(HWND window) {
  return wintest::ShellHasIcon(window, 1);
}

TEST_F(TrayIconTest, TheIconIsInTheShellFromShowUntilDestroyed) {
  HWND window = nullptr;
  {
    TrayIcon icon(application);
    window = icon.Handle();
    icon.SetIcon(application.Icon() ? application.Icon() : ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));
    icon.SetHint("Автоочистка");
    EXPECT_FALSE(ShellHasIcon(window)) << "not before Show";
    icon.Show();
    EXPECT_TRUE(icon.Shown());
    EXPECT_TRUE(ShellHasIcon(window));
    icon.SetHint("другое");
    ::SendMessageA(window, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(ShellHasIcon(window));
  }
  EXPECT_FALSE(ShellHasIcon(window)) << "removed with the component";
}

// Chooses the `index`th item (from 0) of the next pop-up menu of this process
// from another thread, and records the menu's item texts; gives up after 5 s.
class MenuChooser {
 public:
  explicit MenuChooser(int index) {
    worker_ = std::thread([this, index] {
      HWND menu = nullptr;
      WaitUntil([&] { return (menu = ::FindWindowA("#32768", nullptr)) != nullptr && ::IsWindowVisible(menu); }, 5000);
      if (!menu) return;
      appeared = true;
      HMENU handle = reinterpret_cast<HMENU>(::SendMessageA(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
      for (int i = 0; handle && i < ::GetMenuItemCount(handle); ++i) {
        wchar_t text[64] = {};
        const int length = ::GetMenuStringW(handle, i, text, 64, MF_BYPOSITION);
        items.push_back(Readable(text, length > 0 ? static_cast<std::size_t>(length) : 0));
      }
      for (int i = 0; i <= index; ++i) ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
      ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
  }
  ~MenuChooser() { Join(); }
  void Join() {
    if (worker_.joinable()) worker_.join();
  }

  std::atomic<bool> appeared{false};
  std::vector<std::string> items;

 private:
  std::thread worker_;
};

TEST_F(TrayIconTest, RightButtonReleasePopsTheMenuUpAndRunsTheChosenItem) {
  std::vector<std::string> chosen;
  tray.SetPopupMenu(
      {{"Свернуть", [&] { chosen.push_back("Свернуть"); }}, {"Развернуть", [&] { chosen.push_back("Развернуть"); }}});
  Notify(tray, WM_RBUTTONDOWN);
  EXPECT_EQ(::FindWindowA("#32768", nullptr) && ::IsWindowVisible(::FindWindowA("#32768", nullptr)), false)
      << "the press itself pops nothing up";

  MenuChooser chooser(1);
  Notify(tray, WM_RBUTTONUP);  // returns when the menu has closed
  chooser.Join();
  ASSERT_TRUE(chooser.appeared);
  EXPECT_EQ(chooser.items, (std::vector<std::string>{"Свернуть", "Развернуть"}));
  EXPECT_EQ(chosen, std::vector<std::string>{"Развернуть"});
  EXPECT_EQ(events.size(), 1u) << "only the press was a mouse-down event";
}

}  // namespace
}  // namespace wintest
