// The advisor's windows on a screen too small for them: each stands in the
// work area, and one cut to it scrolls so that every control can be brought
// into view and used, with the scroll bars, the mouse wheel and the keyboard.
// On a screen they fit, the windows are as designed, without scroll bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "advisor/report_window.h"
#include "advisor/welcome_window.h"
#include "tests/windows/advisor_program_win.h"
#include "tests/windows/scan_run_win.h"

namespace wintest {
namespace {

using R = advisor::ReportWindow;
using W = advisor::WelcomeWindow;

Rect Intersection(const Rect& a, const Rect& b) {
  const int left = std::max(a.left, b.left), top = std::max(a.top, b.top);
  const int right = std::min(a.left + a.width, b.left + b.width), bottom = std::min(a.top + a.height, b.top + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

Rect ClientRectOf(HWND window) {
  const SIZE client = ClientSize(window);
  return {0, 0, client.cx, client.cy};
}

bool InView(HWND window, HWND control) {
  return Inside(RectInClientOf(control, window), ClientRectOf(window));
}

void ScrollToTop(HWND window) {
  SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
  SendMessageW(window, WM_HSCROLL, SB_LEFT, 0);
}

void ScrollToBottom(HWND window) {
  SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
}

POINT ScreenCentre(HWND control) {
  const Rect r = ScreenRect(control);
  return {r.left + r.width / 2, r.top + r.height / 2};
}

// Presses and lets go the left button with the mouse at `at`, on the screen,
// once the system has the mouse there.
bool ClickWithTheMouse(POINT at) {
  SetCursorPos(at.x, at.y);
  if (!WaitUntil(
          [&] {
            POINT now = {};
            return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
          },
          3000)) {
    return false;
  }
  return SendMouseAt(at, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

// The window with the keyboard focus in the thread of `window`.
HWND FocusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool BringToFront(HWND window) {
  SetForegroundWindow(window);
  return WaitUntil([&] { return GetForegroundWindow() == window; }, 3000);
}

// What keeps a control of `window` out of reach: the window outside its work
// area; a window that fits cut or given scroll bars, one cut without them;
// and, with each shown control scrolled to (WM_VSCROLL, WM_HSCROLL), the
// control not wholly in view where the view can hold it, or another program's
// window at its centre. One line a problem.
std::vector<std::string> ReachProblems(HWND window, const forms::FormLayout& layout) {
  std::vector<std::string> problems;
  const Rect frame = ScreenRect(window), work = WorkAreaOf(window);
  if (!Inside(frame, work)) problems.push_back("the window " + ToString(frame) + " is not in " + ToString(work));
  const SIZE client = ClientSize(window);
  const SIZE content = {AtDpi(layout.clientWidth), AtDpi(layout.clientHeight)};
  const LONG style = Style(window);
  const bool vertical = (style & WS_VSCROLL) != 0, horizontal = (style & WS_HSCROLL) != 0;
  const std::string size = std::to_string(client.cx) + " x " + std::to_string(client.cy) + " of " +
                           std::to_string(content.cx) + " x " + std::to_string(content.cy);
  if (vertical ? client.cy >= content.cy || frame.height != work.height : client.cy != content.cy) {
    problems.push_back(std::string(vertical ? "scrolls down" : "does not scroll down") + " with a client " + size);
  }
  if (horizontal ? client.cx >= content.cx || frame.width != work.width : client.cx != content.cx) {
    problems.push_back(std::string(horizontal ? "scrolls across" : "does not scroll across") + " with a client " +
                       size);
  }
  ScrollToTop(window);
  const Rect design = {0, 0, content.cx, content.cy};
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    const forms::ControlLayout& row = layout.controls[i];
    HWND control = FindChild(window, row.id);
    if (!control || !(Style(control) & WS_VISIBLE)) continue;
    const Rect atTop = RectInClientOf(control, window);
    const Rect part = Intersection(atTop, design);
    if (part.width == 0 || part.height == 0) continue;
    ScrollToTop(window);
    if (vertical) SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, part.top), 0);
    if (horizontal) SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, part.left), 0);
    const Rect now = RectInClientOf(control, window);
    const std::string name = std::string(row.name) + " " + ToString(now);
    if (now.width != atTop.width || now.height != atTop.height) problems.push_back(name + " changed its size");
    const Rect seen = {part.left + now.left - atTop.left, part.top + now.top - atTop.top, part.width, part.height};
    const Rect view = ClientRectOf(window);
    if (seen.width <= view.width && seen.height <= view.height && !Inside(seen, view)) {
      problems.push_back(name + " is not brought into the view " + ToString(view));
    }
    const Rect shown = Intersection(seen, view);
    POINT centre = {shown.left + shown.width / 2, shown.top + shown.height / 2};
    ClientToScreen(window, &centre);
    HWND hit = WindowFromPoint(centre);
    // Another process cannot see the drawn controls let the mouse through, so
    // a button under a picture shows as the picture: the clicks below prove those.
    const bool reached = hit && GetAncestor(hit, GA_ROOT) == window;
    if (shown.width == 0 || !reached) problems.push_back(name + " cannot be reached at its centre");
  }
  ScrollToTop(window);
  return problems;
}

class AdvisorScrolling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { advisor_ = new Advisor(StartAdvisor()); }
  static void TearDownTestSuite() {
    delete advisor_;
    advisor_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(advisor_->program.Started()) << AdvisorExe();
    ASSERT_NE(advisor_->welcome, nullptr) << "the welcome window did not show";
    ASSERT_NE(advisor_->report, nullptr) << "no report window";
  }

  // Pictures of `window` scrolled to its top and to its bottom.
  static void SaveScrolledScreenshots(HWND window, const std::string& name) {
    ScrollToBottom(window);
    Sleep(300);
    SaveScreenshot(name + "-bottom");
    ScrollToTop(window);
    Sleep(300);
    SaveScreenshot(name + "-top");
  }

  static Advisor* advisor_;
  static inline bool reportShown_ = false;
};

Advisor* AdvisorScrolling::advisor_ = nullptr;

TEST_F(AdvisorScrolling, TheWelcomeWindowStandsInTheWorkAreaWithEveryControlWithinReach) {
  for (const std::string& problem : ReachProblems(advisor_->welcome, W().form.Layout())) ADD_FAILURE() << problem;
  SaveScrolledScreenshots(advisor_->welcome, "welcome");
}

// The wheel brings "Далее" into view, and a click of the mouse there goes on to the report.
TEST_F(AdvisorScrolling, NextCanBeScrolledToWithTheWheelAndClicked) {
  HWND welcome = advisor_->welcome;
  HWND next = FindChild(welcome, W::kButton1);
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(BringToFront(welcome));
  ScrollToTop(welcome);
  const bool hiddenAtTop = !InView(welcome, next);
  EXPECT_EQ(hiddenAtTop, (Style(welcome) & WS_VSCROLL) != 0) << "the window scrolls whenever it hides the button";
  const POINT wheelAt = {ScreenRect(welcome).left + ScreenRect(welcome).width / 2, ScreenRect(welcome).top + 60};
  SetCursorPos(wheelAt.x, wheelAt.y);
  for (int notch = 0; notch < 20 && !InView(welcome, next); ++notch) {
    const Rect before = RectInClientOf(next, welcome);
    SendMouseAt(wheelAt, {MOUSEEVENTF_WHEEL}, static_cast<DWORD>(-WHEEL_DELTA));
    ASSERT_TRUE(WaitUntil([&] { return !(RectInClientOf(next, welcome) == before); }, 3000))
        << "a notch of the wheel did not scroll";
  }
  ASSERT_TRUE(InView(welcome, next)) << ToString(RectInClientOf(next, welcome));
  ASSERT_TRUE(ClickWithTheMouse(ScreenCentre(next)));
  ASSERT_TRUE(WaitUntil(
      [&] { return IsWindowVisible(advisor_->report) != 0 || FindMessageBox(advisor_->program.Id()); }, 10000))
      << "the click on \"Далее\" did not start the assessment";
  AnswerTheRun(*advisor_);
  reportShown_ = IsWindowVisible(advisor_->report) != 0;
  EXPECT_TRUE(reportShown_);
}

TEST_F(AdvisorScrolling, TheReportWindowStandsInTheWorkAreaWithEveryControlWithinReach) {
  ASSERT_TRUE(reportShown_) << "the report was not shown";
  for (const std::string& problem : ReachProblems(advisor_->report, R().form.Layout())) ADD_FAILURE() << problem;
  SaveScrolledScreenshots(advisor_->report, "report");
}

// Tab puts the focus on "Выход", the only tab stop, which then comes into
// view, and a click of the mouse there ends the program.
TEST_F(AdvisorScrolling, TabBringsExitIntoViewAndItsClickEndsTheProgram) {
  ASSERT_TRUE(reportShown_) << "the report was not shown";
  HWND report = advisor_->report;
  HWND exit = FindChild(report, R::kButton2);
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(BringToFront(report));
  ScrollToTop(report);
  EXPECT_EQ(!InView(report, exit), (Style(report) & WS_VSCROLL) != 0)
      << "the window scrolls whenever it hides the button";
  INPUT tab[2] = {};
  tab[0].type = tab[1].type = INPUT_KEYBOARD;
  tab[0].ki.wVk = tab[1].ki.wVk = VK_TAB;
  tab[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, tab, sizeof(INPUT));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(report) == exit && InView(report, exit); }, 5000))
      << "focus " << FocusOf(report) << ", the button at " << ToString(RectInClientOf(exit, report));
  ASSERT_TRUE(ClickWithTheMouse(ScreenCentre(exit)));
  EXPECT_TRUE(advisor_->program.WaitForExit(10000).has_value()) << "the click on \"Выход\" did not end the program";
}

}  // namespace
}  // namespace wintest
