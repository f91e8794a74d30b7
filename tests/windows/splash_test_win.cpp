// The first seconds of a run, watched from outside: the splash comes up alone,
// gives way to the main window once, and no window ever gets a taskbar button.

#include <algorithm>

#include <gtest/gtest.h>

#include "common/splash_layout.h"
#include "tests/windows/cleaner_windows_win.h"
#include "tests/windows/pictures_win.h"

namespace wintest {
namespace {

// How late, beyond what the program is asked, a step may come on a machine
// whose two cores are busy with other work.
constexpr std::uint64_t kBusyMachineSlackMs = 3000;

// One look at the cleaner's top-level windows.
struct Sample {
  std::uint64_t ms = 0;  // since the process was started
  int splashes = 0;      // TForm2 windows that exist
  int mains = 0;         // TForm1 windows that exist
  bool splashVisible = false;
  bool mainVisible = false;
  std::vector<std::string> taskbarButtons;  // classes of windows that would get one
};

struct SplashLook {
  bool seen = false;
  LONG style = 0, exStyle = 0;
  Rect screen = {};
  SIZE client = {};
  Rect workArea = {};
};

SplashLook LookAt(HWND splash) {
  SplashLook look;
  look.seen = true;
  look.style = Style(splash);
  look.exStyle = ExStyle(splash);
  look.screen = ScreenRect(splash);
  look.client = ClientSize(splash);
  look.workArea = WorkAreaOf(splash);
  return look;
}

class Splash : public ::testing::Test {
 protected:
  // Watches one run from its start until the main window has been up, and the
  // splash gone, for a while; the tests then read what was recorded.
  static void SetUpTestSuite() {
    Program program = Program::Start(CleanerExe());
    started_ = program.Started();
    if (!started_) return;
    const std::uint64_t start = NowMs();
    std::uint64_t mainShownAt = 0, splashShownAt = 0, splashGoneAt = 0;
    bool shot = false;
    for (;;) {
      Sample sample;
      sample.ms = NowMs() - start;
      for (HWND window : TopLevelWindows(program.Id())) {
        const std::string name = ClassName(window);
        const bool visible = IsWindowVisible(window) != 0;
        if (name == kSplashClass) {
          ++sample.splashes;
          sample.splashVisible = sample.splashVisible || visible;
          if (visible) {
            if (!firstLook_.seen) splashShownAt = sample.ms;
            (firstLook_.seen ? lastLook_ : firstLook_) = LookAt(window);
            // Late enough to have been painted, early enough to be still up.
            if (!shot && sample.ms >= splashShownAt + 300) shot = SaveScreenshot("splash");
            if (sample.ms >= splashShownAt + 300) LookAtThePicture(window);
          }
        }
        if (name == kMainWindowClass) {
          ++sample.mains;
          sample.mainVisible = sample.mainVisible || visible;
        }
        if (WouldHaveTaskbarButton(window)) sample.taskbarButtons.push_back(name);
      }
      samples_.push_back(sample);
      if (sample.mainVisible && !mainShownAt) mainShownAt = sample.ms;
      if (mainShownAt && !sample.splashes && !splashGoneAt) splashGoneAt = sample.ms;
      if (splashGoneAt && sample.ms > splashGoneAt + 2000) break;
      if (sample.ms > 30000 || !program.Running()) break;
      Sleep(2);
    }
    stillRunning_ = program.Running();
    // When start-up outlasts the splash's interval the splash is up only for
    // a moment, as it should be; its picture is then looked at in other runs,
    // each after the one before has ended (a second cleaner would only bring
    // the first one forward).
    program.Terminate();
    for (int run = 0; run < 3 && !pictureRight_; ++run) LookAtThePictureOfAnotherRun();
  }

  // Looks at the splash's picture until it is seen right: on a busy machine
  // a look may come before the picture is painted.
  static void LookAtThePicture(HWND splash) {
    if (pictureRight_) return;
    pictureProblems_ = PictureProblems(splash, common::kCleanerSplash, CleanerExe());
    picturesLooked_ = true;
    pictureRight_ = pictureProblems_.empty();
  }

  // Starts the cleaner again and looks at its splash's picture while it is up.
  static void LookAtThePictureOfAnotherRun() {
    Program program = Program::Start(CleanerExe());
    if (!program.Started()) return;
    const std::uint64_t start = NowMs();
    std::uint64_t shownAt = 0;
    while (NowMs() - start < 30000 && program.Running() && !pictureRight_) {
      HWND splash = nullptr;
      for (HWND window : TopLevelWindows(program.Id())) {
        if (ClassName(window) == kSplashClass && IsWindowVisible(window)) splash = window;
      }
      const std::uint64_t ms = NowMs() - start;
      if (!splash && shownAt) return;
      if (splash && !shownAt) shownAt = ms;
      if (splash && ms >= shownAt + 300) LookAtThePicture(splash);
      Sleep(2);
    }
  }

  static std::uint64_t firstSplashMs() {
    for (const Sample& s : samples_) {
      if (s.splashVisible) return s.ms;
    }
    return ~0ull;
  }

  static std::uint64_t firstSplashExistsMs() {
    for (const Sample& s : samples_) {
      if (s.splashes) return s.ms;
    }
    return ~0ull;
  }

  static std::uint64_t firstMainMs() {
    for (const Sample& s : samples_) {
      if (s.mainVisible) return s.ms;
    }
    return ~0ull;
  }

  // How often `visible` turned from false to true over the run.
  template <typename Field>
  static int Appearances(Field visible) {
    int count = 0;
    bool before = false;
    for (const Sample& s : samples_) {
      if (s.*visible && !before) ++count;
      before = s.*visible;
    }
    return count;
  }

  static bool started_;
  static bool stillRunning_;
  static std::vector<Sample> samples_;
  static SplashLook firstLook_, lastLook_;
  static inline std::vector<std::string> pictureProblems_;
  static inline bool picturesLooked_ = false;
  static inline bool pictureRight_ = false;
};

bool Splash::started_ = false;
bool Splash::stillRunning_ = false;
std::vector<Sample> Splash::samples_;
SplashLook Splash::firstLook_, Splash::lastLook_;

TEST_F(Splash, ComesFirstAndGivesWayToTheMainWindowOnce) {
  ASSERT_TRUE(started_) << CleanerExe();
  const std::uint64_t splashAt = firstSplashMs(), mainAt = firstMainMs();
  ASSERT_NE(splashAt, ~0ull) << "the splash was never visible";
  ASSERT_NE(mainAt, ~0ull) << "the main window was never visible";
  EXPECT_LT(splashAt, mainAt) << "the main window was up before the splash";
  EXPECT_EQ(Appearances(&Sample::splashVisible), 1);
  EXPECT_EQ(Appearances(&Sample::mainVisible), 1) << "the main window was shown more than once";
  // The splash's timer counts one second from its creation, which comes after
  // the process start and before it is first seen.
  EXPECT_GE(mainAt, 950u) << "the main window came too early";
  // Its tick comes a second after its creation, or at once when it is first
  // painted later than that.
  const std::uint64_t tickDue = std::max(firstSplashExistsMs() + 1000, splashAt);
  EXPECT_LE(mainAt, tickDue + kBusyMachineSlackMs) << "the splash stayed too long";
  int maxSplashes = 0, maxMains = 0;
  std::uint64_t mainHiddenAt = 0, splashGoneAt = 0, splashBackAt = 0;
  for (const Sample& s : samples_) {
    maxSplashes = std::max(maxSplashes, s.splashes);
    maxMains = std::max(maxMains, s.mains);
    if (s.ms >= mainAt && !s.mainVisible && !mainHiddenAt) mainHiddenAt = s.ms;
    if (s.ms >= mainAt && !s.splashes && !splashGoneAt) splashGoneAt = s.ms;
    if (splashGoneAt && s.splashes && !splashBackAt) splashBackAt = s.ms;
  }
  EXPECT_EQ(maxSplashes, 1);
  EXPECT_EQ(maxMains, 1);
  EXPECT_EQ(mainHiddenAt, 0u) << "the main window went away again at " << mainHiddenAt << " ms";
  ASSERT_NE(splashGoneAt, 0u) << "the splash was never destroyed";
  EXPECT_LE(splashGoneAt, mainAt + kBusyMachineSlackMs) << "the splash outlived its tick";
  EXPECT_EQ(splashBackAt, 0u) << "a splash existed again at " << splashBackAt << " ms";
  EXPECT_TRUE(stillRunning_);
}

// Scaled to the screen's DPI, and on the screen.
TEST_F(Splash, HasNoFrameAndIsCentredOnTheDesktop) {
  ASSERT_TRUE(firstLook_.seen) << "the splash was never visible";
  for (const SplashLook* look : {&firstLook_, &lastLook_}) {
    if (!look->seen) continue;
    EXPECT_EQ(look->style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0) << std::hex << look->style;
    EXPECT_EQ(look->exStyle & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE), 0)
        << std::hex << look->exStyle;
    EXPECT_EQ(look->client.cx, AtDpi(249));
    EXPECT_EQ(look->client.cy, AtDpi(158));
    EXPECT_EQ(look->screen.width, look->client.cx) << "the window is wider than its client area: it has a frame";
    EXPECT_EQ(look->screen.height, look->client.cy) << "the window is taller than its client area: it has a frame";
    const int left = (GetSystemMetrics(SM_CXSCREEN) - look->screen.width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - look->screen.height) / 2;
    EXPECT_TRUE(Inside(look->screen, look->workArea)) << ToString(look->screen) << " in " << ToString(look->workArea);
    EXPECT_NEAR(look->screen.left, left, 1) << ToString(look->screen);
    EXPECT_NEAR(look->screen.top, top, 1) << ToString(look->screen);
  }
}

TEST_F(Splash, ItsPictureIsDrawnAtTheScreensDpi) {
  ASSERT_TRUE(picturesLooked_) << "the splash was never up long enough to be looked at";
  for (const std::string& problem : pictureProblems_) ADD_FAILURE() << problem;
}

TEST_F(Splash, NoWindowGetsATaskbarButtonDuringTheSplashOrAfter) {
  ASSERT_FALSE(samples_.empty());
  for (const Sample& s : samples_) {
    std::string names;
    for (const std::string& name : s.taskbarButtons) names += " " + name;
    EXPECT_TRUE(s.taskbarButtons.empty()) << "at " << s.ms << " ms:" << names;
    if (!s.taskbarButtons.empty()) break;
  }
}

}  // namespace
}  // namespace wintest
