// The main window as the user first sees it: frame, place, size, menu bar and
// every control where it was designed, with its text and state, all scaled to
// the screen's DPI and kept on the screen.

#include <gtest/gtest.h>

#include "platform/win32/wide_text_win.h"
#include "tests/windows/cleaner_windows_win.h"
#include "tests/windows/pictures_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/text_fit_win.h"

namespace wintest {
namespace {

using namespace autoclean;

// No text compared here: pictures and the bar have none, and the texts the
// scans replace are checked against the scan steps instead.
constexpr const char* kUnchecked = nullptr;

enum class Sizing { Fixed, Label, WrappedLabel };

struct DesignedControl {
  int id;
  const char* name;
  Rect rect;
  const char* text;  // the caption, or kUnchecked
  Sizing sizing = Sizing::Fixed;
  int fontHeight = -11;
};

const DesignedControl kDesigned[] = {
    {MainWindow::kImage3, "Image3", {-176, -24, 561, 105}, kUnchecked},
    {MainWindow::kLabel6, "Label6", {8, 8, 297, 25}, "Вас приветствует модуль автоочистки", Sizing::WrappedLabel, -15},
    {MainWindow::kLabel7,
     "Label7",
     {16, 32, 263, 26},
     "Этот модуль автоматически и без лишних движений мыши поможит вам исправить проблемы.",
     Sizing::WrappedLabel},
    {MainWindow::kPanel1, "Panel1", {0, 64, 313, 65}, kUnchecked},
    {MainWindow::kLabel3, "Label3", {8, 136, 169, 13}, "Программа сможет высвободить:", Sizing::Label},
    {MainWindow::kLabel2, "Label2", {192, 136, 6, 13}, kUnchecked, Sizing::Label},
    {MainWindow::kLabel8, "Label8", {8, 152, 152, 13}, "Исправит неверных ярлыков:", Sizing::Label},
    {MainWindow::kLabel9, "Label9", {192, 152, 6, 13}, "0", Sizing::Label},
    {MainWindow::kLabel4, "Label4", {8, 168, 154, 13}, "Исправит логических ошибок:", Sizing::Label},
    {MainWindow::kLabel1, "Label1", {192, 168, 6, 13}, kUnchecked, Sizing::Label},
    {MainWindow::kImage1, "Image1", {16, 188, 33, 33}, kUnchecked},
    {MainWindow::kImage2, "Image2", {16, 188, 33, 33}, kUnchecked},
    {MainWindow::kLabel5, "Label5", {56, 184, 184, 39}, kUnchecked, Sizing::WrappedLabel},
    {MainWindow::kProgressBar1, "ProgressBar1", {16, 240, 281, 17}, kUnchecked},
    {MainWindow::kButton2, "Button2", {16, 272, 121, 33}, "Устранить проблемы"},
    {MainWindow::kButton1, "Button1", {224, 272, 75, 33}, "Выход"},
};

// The text a label had when the window was designed, which its size fits.
std::string DesignedText(const DesignedControl& designed) {
  if (designed.text != kUnchecked) return designed.text;
  switch (designed.id) {
    case MainWindow::kLabel2:
    case MainWindow::kLabel1: return "0";
    case MainWindow::kLabel5: return kSearchingAdvice;
    default: return {};
  }
}

// The size `text` takes in the window's font (Tahoma, Cyrillic) of
// `fontHeight` pixels on this system: its width and height, or for a wrapped
// label the height it needs at its width.
SIZE FittedSize(const DesignedControl& designed, const std::string& text, int fontHeight) {
  const bool wrapped = designed.sizing == Sizing::WrappedLabel;
  const int width = AtDpi(designed.rect.width);
  const SIZE extent = TextExtent(text, fontHeight, wrapped ? width : 0);
  return {wrapped ? width : extent.cx, extent.cy};
}

class MainWindowLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The searching state must still stand when the tests look.
    padding_ = new MachineKeyPadding();
    cleaner_ = new Cleaner(StartCleaner());
    if (!cleaner_->main) return;
    Sleep(500);
    SaveScreenshot("main-window");
  }

  static void TearDownTestSuite() {
    if (cleaner_->main) {
      // A second picture once the registry scan is over, when it ends soon.
      WaitUntil([] { return Text(FindChild(cleaner_->main, MainWindow::kPanel1)) == kScanSteps.back().panel; }, 10000,
                100);
      Sleep(300);
      SaveScreenshot("main-window-later");
    }
    delete cleaner_;
    cleaner_ = nullptr;
    delete padding_;
    padding_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(padding_->Problem(), "");
    ASSERT_TRUE(cleaner_->program.Started()) << CleanerExe();
    ASSERT_NE(cleaner_->main, nullptr) << "the main window did not appear";
  }

  static HWND Main() { return cleaner_->main; }

  static MachineKeyPadding* padding_;
  static Cleaner* cleaner_;
};

MachineKeyPadding* MainWindowLayout::padding_ = nullptr;
Cleaner* MainWindowLayout::cleaner_ = nullptr;

TEST_F(MainWindowLayout, CaptionPlaceAndSize) {
  EXPECT_EQ(Text(Main()), "Автоочистка");
  const SIZE client = ClientSize(Main());
  EXPECT_EQ(client.cx, AtDpi(312));
  EXPECT_EQ(client.cy, AtDpi(318));
  // At (551, 197) where it fits the work area, else moved just enough to be seen whole.
  const Rect window = ScreenRect(Main());
  const Rect work = WorkAreaOf(Main());
  const Rect expected = KeptInside({551, 197, window.width, window.height}, work);
  EXPECT_EQ(window.left, expected.left) << ToString(window) << " in " << ToString(work);
  EXPECT_EQ(window.top, expected.top) << ToString(window) << " in " << ToString(work);
  EXPECT_TRUE(Inside(window, work)) << ToString(window) << " in " << ToString(work);
}

// Where the window stands after it was moved onto a small screen, nothing of
// this program or another covers either button.
TEST_F(MainWindowLayout, BothButtonsCanBeClickedWhereTheWindowStands) {
  const Rect work = WorkAreaOf(Main());
  for (int id : {MainWindow::kButton1, MainWindow::kButton2}) {
    SCOPED_TRACE(id);
    HWND button = FindChild(Main(), id);
    ASSERT_NE(button, nullptr);
    const Rect r = ScreenRect(button);
    EXPECT_TRUE(Inside(r, work)) << ToString(r) << " in " << ToString(work);
    POINT centre = {r.left + r.width / 2, r.top + r.height / 2};
    HWND hit = WindowFromPoint(centre);
    EXPECT_EQ(hit ? GetAncestor(hit, GA_ROOT) : nullptr, Main()) << "another window covers the button";
    ScreenToClient(Main(), &centre);
    EXPECT_EQ(ChildWindowFromPointEx(Main(), centre, CWP_SKIPINVISIBLE), button);
  }
}

TEST_F(MainWindowLayout, TitleBarWithoutSystemMenuAndAFixedBorder) {
  const LONG style = Style(Main());
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION) << std::hex << style;
  EXPECT_EQ(style & WS_SYSMENU, 0) << "a system menu brings close, minimise and maximise buttons";
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "the window must not be resizable";
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), WS_MINIMIZEBOX) << "it minimises, it does not maximise";
  EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), 0) << "the window fits every screen it is tried on: it does not scroll";
  EXPECT_FALSE(IsIconic(Main()));
  EXPECT_FALSE(IsZoomed(Main()));
}

TEST_F(MainWindowLayout, HasAOneLineMenuBar) {
  // Another process cannot read the item's text under every platform, but the
  // frame shows whether the window reserves a menu line.
  EXPECT_NE(GetMenu(Main()), nullptr);
  const SIZE client = ClientSize(Main());
  RECT withMenu = {0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&withMenu, Style(Main()), TRUE, ExStyle(Main()));
  EXPECT_EQ(ScreenRect(Main()).height, withMenu.bottom - withMenu.top);
}

TEST_F(MainWindowLayout, EveryControlWhereItWasDesigned) {
  std::string problem;
  const MainWindowState state = ReadSettledState(Main(), 5000, &problem);
  EXPECT_EQ(problem, "");
  for (const DesignedControl& designed : kDesigned) {
    SCOPED_TRACE(designed.name);
    const ControlState& control = state.Get(designed.id);
    ASSERT_NE(control.window, nullptr) << "no child window with id " << designed.id;
    if (designed.text != kUnchecked) {
      EXPECT_EQ(control.text, designed.text);
    }
    const Rect scaled = AtDpi(designed.rect);
    EXPECT_EQ(control.rect.left, scaled.left) << ToString(control.rect);
    EXPECT_EQ(control.rect.top, scaled.top) << ToString(control.rect);
    if (designed.sizing == Sizing::Fixed) {
      EXPECT_EQ(control.rect, scaled) << ToString(control.rect);
    } else if (control.text == DesignedText(designed)) {
      // The designed size fits the text in the Tahoma the window was laid out
      // with; a system whose Tahoma measures differently may size the label to
      // its text, in the scaled font or, to stay clear of others, a pixel smaller.
      const SIZE fitted = FittedSize(designed, control.text, AtDpi(designed.fontHeight));
      const SIZE smaller = FittedSize(designed, control.text, designed.fontHeight * ScreenDpi() / 96);
      EXPECT_TRUE(control.rect.width == scaled.width || control.rect.width == fitted.cx ||
                  control.rect.width == smaller.cx)
          << "width " << control.rect.width << ", designed " << scaled.width << ", text needs " << fitted.cx;
      EXPECT_TRUE(control.rect.height == scaled.height || control.rect.height == fitted.cy ||
                  control.rect.height == smaller.cy)
          << "height " << control.rect.height << ", designed " << scaled.height << ", text needs " << fitted.cy;
    }
    // Visibility and the fix button's state follow the scan steps; every other
    // control is visible and enabled throughout.
    if (designed.id != MainWindow::kImage1 && designed.id != MainWindow::kImage2) {
      EXPECT_TRUE(control.visible);
    }
    if (designed.id != MainWindow::kButton2) {
      EXPECT_TRUE(control.enabled);
    }
  }
}

// Each text, measured in its real font, fits its control, and none runs into
// another control it was clear of at 96 DPI.
TEST_F(MainWindowLayout, EveryTextFitsAndNoneRunsIntoAnotherControl) {
  for (const std::string& problem : TextFitProblems(Main(), kMainWindowLayout)) ADD_FAILURE() << problem;
}

// The banner and the busy mark drawn for the screen's DPI, filling their scaled
// frames, with the banner's line at its scaled row under the introduction.
TEST_F(MainWindowLayout, ThePicturesAreDrawnAtTheScreensDpi) {
  for (const std::string& problem : PictureProblems(Main(), kMainWindowLayout, CleanerExe())) ADD_FAILURE() << problem;
  for (const std::string& problem : BannerLineProblems(Main(), kMainWindowLayout, MainWindow::kImage3)) {
    ADD_FAILURE() << problem;
  }
}

TEST_F(MainWindowLayout, WhileSearchingTheDoneMarkIsHiddenAndTheFixButtonDisabled) {
  std::string problem;
  const MainWindowState state = ReadSettledState(Main(), 5000, &problem);
  ASSERT_EQ(problem, "");
  if (state.Get(MainWindow::kPanel1).text == kScanSteps.back().panel)
    GTEST_SKIP() << "the registry scan was already over";
  EXPECT_TRUE(state.Get(MainWindow::kImage1).visible);
  EXPECT_FALSE(state.Get(MainWindow::kImage2).visible);
  EXPECT_FALSE(state.Get(MainWindow::kButton2).enabled);
  EXPECT_EQ(state.Get(MainWindow::kLabel5).text, kSearchingAdvice);
}

TEST_F(MainWindowLayout, ProgressBarRunsFromZeroToHundred) {
  HWND bar = FindChild(Main(), MainWindow::kProgressBar1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ClassName(bar), "msctls_progress32");
  EXPECT_EQ(ProgressRange(bar), std::make_pair(0, 100));
}

TEST_F(MainWindowLayout, ExitComesBeforeTheFixButtonInTabOrder) {
  HWND exit = FindChild(Main(), MainWindow::kButton1);
  HWND fix = FindChild(Main(), MainWindow::kButton2);
  ASSERT_NE(exit, nullptr);
  ASSERT_NE(fix, nullptr);
  EXPECT_TRUE(Style(exit) & WS_TABSTOP);
  EXPECT_TRUE(Style(fix) & WS_TABSTOP);
  ASSERT_EQ(GetParent(exit), GetParent(fix));
  // Tab order is the order of siblings.
  int exitAt = -1, fixAt = -1, index = 0;
  for (HWND child = GetWindow(GetParent(exit), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
    if (child == exit) exitAt = index;
    if (child == fix) fixAt = index;
  }
  EXPECT_LT(exitAt, fixAt);
}

}  // namespace
}  // namespace wintest
