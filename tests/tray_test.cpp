#include "autoclean/tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoclean/main_window.h"
#include "platform/fake/fake_application.h"

namespace autoclean {
namespace {

using forms::MouseButton;

// The window's visibility and what the binding was asked to do, as "show",
// "hide" and "front".
struct Recorder {
  explicit Recorder(forms::Form& form) {
    form.SetObserver([this](forms::Form& f, forms::FormChange change) {
      if (change == forms::FormChange::Foreground)
        events.push_back("front");
      else
        events.push_back(f.Visible() ? "show" : "hide");
    });
  }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST(TrayTest, MouseDownTable) {
  struct Case {
    const char* what;
    bool shown;
    MouseButton button;
    forms::ShiftState shift;
    bool shownAfter;
    Events events;
  };
  const Case cases[] = {
      {"left press while shown", true, MouseButton::Left, forms::ssLeft, true, {"front"}},
      {"left press while hidden", false, MouseButton::Left, forms::ssLeft, false, {}},
      {"left double-click while shown", true, MouseButton::Left, forms::ssLeft | forms::ssDouble, false, {"hide"}},
      {"left double-click while hidden",
       false,
       MouseButton::Left,
       forms::ssLeft | forms::ssDouble,
       true,
       {"show", "front"}},
      {"modifiers change nothing",
       true,
       MouseButton::Left,
       forms::ssLeft | forms::ssShift | forms::ssCtrl | forms::ssAlt,
       true,
       {"front"}},
      {"double with modifiers",
       false,
       MouseButton::Left,
       forms::ssLeft | forms::ssDouble | forms::ssShift,
       true,
       {"show", "front"}},
      {"right press while shown", true, MouseButton::Right, forms::ssRight, true, {}},
      {"right double-click while hidden", false, MouseButton::Right, forms::ssRight | forms::ssDouble, false, {}},
      {"middle double-click while shown", true, MouseButton::Middle, forms::ssMiddle | forms::ssDouble, true, {}},
      {"middle double-click while hidden", false, MouseButton::Middle, forms::ssMiddle | forms::ssDouble, false, {}},
  };
  for (const Case& c : cases) {
    MainWindow window;
    if (c.shown) window.form.Show();
    Recorder recorder(window.form);
    dpTrayIcon1MouseDown(window.form, c.button, c.shift);
    EXPECT_EQ(window.form.Visible(), c.shownAfter) << c.what;
    EXPECT_EQ(recorder.events, c.events) << c.what;
  }
}

TEST(TrayTest, DoubleClickArrivesAsPressThenDoublePress) {
  MainWindow window;
  window.form.Show();
  Recorder recorder(window.form);
  dpTrayIcon1MouseDown(window.form, MouseButton::Left, forms::ssLeft);
  dpTrayIcon1MouseDown(window.form, MouseButton::Left, forms::ssLeft | forms::ssDouble);
  EXPECT_EQ(recorder.events, (Events{"front", "hide"}));

  recorder.events.clear();
  dpTrayIcon1MouseDown(window.form, MouseButton::Left, forms::ssLeft);
  dpTrayIcon1MouseDown(window.form, MouseButton::Left, forms::ssLeft | forms::ssDouble);
  EXPECT_EQ(recorder.events, (Events{"show", "front"}));
  EXPECT_TRUE(window.form.Visible());
}

TEST(TrayTest, MenuCommandsHideAndShowFromEitherState) {
  struct Case {
    const char* what;
    void (*handler)(forms::Form&);
    bool shown;
    bool shownAfter;
  };
  const Case cases[] = {
      {"N2 while shown", N2Click, true, false},
      {"N2 while hidden", N2Click, false, false},
      {"N3 while shown", N3Click, true, true},
      {"N3 while hidden", N3Click, false, true},
  };
  for (const Case& c : cases) {
    MainWindow window;
    if (c.shown) window.form.Show();
    Recorder recorder(window.form);
    c.handler(window.form);
    EXPECT_EQ(window.form.Visible(), c.shownAfter) << c.what;
    if (c.shownAfter) {
      EXPECT_EQ(recorder.events, (Events{"show", "front"})) << c.what;
    }
  }
}

// Without a tray icon a hidden window could never be shown again.
TEST(TrayTest, HidingToTheTrayEndsTheProgramWhenThereIsNoTrayIcon) {
  struct Case {
    const char* what;
    void (*handler)(forms::Form&, bool, platform::Application&);
    bool trayIcon;
    bool shownAfter;
    bool terminated;
  };
  const Case cases[] = {
      {"N1 with the icon", N1Click, true, false, false},
      {"close with the icon", FormClose, true, false, false},
      {"N1 without the icon", N1Click, false, true, true},
      {"close without the icon", FormClose, false, true, true},
  };
  for (const Case& c : cases) {
    MainWindow window;
    window.form.Show();
    fake::FakeApplication application;
    c.handler(window.form, c.trayIcon, application);
    EXPECT_EQ(window.form.Visible(), c.shownAfter) << c.what;
    EXPECT_EQ(application.Terminated(), c.terminated) << c.what;
  }
}

TEST(TrayTest, OnlyTheExactMinimiseCommandHides) {
  struct Case {
    std::uintptr_t command;
    bool handled;
  };
  const Case cases[] = {
      {0xF020, true},   // SC_MINIMIZE
      {0xF022, false},  // SC_MINIMIZE with low bits set: not masked off
      {0xF060, false},  // SC_CLOSE
      {0xF030, false},  // SC_MAXIMIZE
      {0xF120, false},  // SC_RESTORE
      {0xF010, false},  // SC_MOVE
  };
  for (const Case& c : cases) {
    MainWindow window;
    window.form.Show();
    EXPECT_EQ(FormSysCommand(window.form, c.command), c.handled) << std::hex << c.command;
    EXPECT_EQ(window.form.Visible(), !c.handled) << std::hex << c.command;
  }
}

}  // namespace
}  // namespace autoclean
