// The advisor from start to its report, watched from outside: the splash, the
// welcome window, the report window before and after "Далее", the advice
// links, and the ways the program ends; every window scaled to the screen's
// DPI and on the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "advisor/report_window.h"
#include "advisor/welcome_window.h"
#include "platform/win32/wide_text_win.h"
#include "resources/advisor/resource_ids.h"
#include "tests/windows/advisor_program_win.h"
#include "tests/windows/advisor_run_win.h"
#include "tests/windows/pictures_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/text_fit_win.h"

namespace wintest {
namespace {

using R = advisor::ReportWindow;
using W = advisor::WelcomeWindow;

// Both ends of the range are looked at, so the ids from `first` to `last` have to run without a
// gap for the map to stand for one window. Callers read the result with `[]`, which quietly adds
// an empty `Seen` for an id outside the range instead of failing.
std::map<int, Seen> LookAtAll(HWND window, int first, int last) {
  std::map<int, Seen> all;
  for (int id = first; id <= last; ++id) all[id] = Look(window, id);
  return all;
}

// A row's marks, bottom to top, and the one of them seen at the start.
struct MarkRow {
  const char* name;
  // The order carries meaning: the loops over a row keep the last visible id, so a mark drawn over
  // another has to be listed after it.
  std::vector<int> marks;
  int seen;
};
// One table serves two checks. `EachRowShowsItsStartingMark` compares `seen` with the start, while
// `SetUpTestSuite` uses only `marks` to find the mark each row ends the run with. No id stands in
// two rows, so the marks found after the run can be keyed by id and counted against the rows.
const MarkRow kMarkRows[] = {
    {"processor maker", {R::kImage23, R::kImage22}, R::kImage22},
    {"clock", {R::kImage1, R::kImage16, R::kImage2}, R::kImage2},
    {"multimedia", {R::kImage20, R::kImage21}, R::kImage21},
    {"resolution", {R::kImage17, R::kImage18, R::kImage19}, R::kImage17},
    {"memory", {R::kImage4, R::kImage5, R::kImage14}, R::kImage5},
    {"OS", {R::kImage3, R::kImage6, R::kImage15}, R::kImage6},
    {"video", {R::kImage12, R::kImage13}, R::kImage13},
    {"autorun", {R::kImage11, R::kImage27}, R::kImage27},
    {"cluster", {R::kImage24, R::kImage28}, R::kImage28},
    {"NTFS access", {R::kImage25, R::kImage29}, R::kImage29},
    {"boot defragmentation", {R::kImage26, R::kImage30}, R::kImage30},
    {"summary", {R::kImage9, R::kImage7, R::kImage8}, R::kImage7},
};

// One record for each link of the form, hidden ones included. `link` and `expected` differ where
// links lie over each other: `kLabel15`, `kLabel18` and `kLabel41` all start at 16, 236, so a
// click meant for one of them may be answered by another that is shown there.
struct LinkClick {
  std::string link;      // the link clicked at its centre
  std::string expected;  // the link that should answer, "" for none
  std::string caption;   // of the pop-up that came, "" for none
  std::string text;
};

// The advisor runs once for the whole suite. `SetUpTestSuite` takes it from the splash to its end
// and stores what it saw in the static members, and most tests only compare those, so their order
// does not matter. The tests of the two early ways out start an advisor of their own.
class AdvisorWindows : public ::testing::Test {
 protected:
  // The order of the steps follows the life of the program: the welcome window is measured before
  // "Далее" hides it, the report is read before and after the run, and the close request comes
  // last because nothing can be looked at after it. A step that fails returns early and leaves the
  // later members at their initial values.
  static void SetUpTestSuite() {
    Program program = Program::Start(AdvisorExe());
    if (!program.Started()) return;
    const DWORD pid = program.Id();
    HWND welcome = nullptr;
    const std::uint64_t deadline = NowMs() + 30000;
    // Polling every 5 ms is what catches the splash, which may stand only briefly. The loop ends
    // with the first visible welcome window or after 30 seconds.
    while (NowMs() < deadline && !welcome) {
      HWND splash = FindTopLevel(pid, kAdvisorSplashClass);
      HWND form1 = FindTopLevel(pid, kWelcomeClass);
      const bool splashShown = splash && IsWindowVisible(splash);
      // Only the first sight of the splash counts. If the welcome window is already visible in
      // that same pass, `splashBeforeWelcome_` stays false. The size is taken at once, since the
      // splash may be gone by the next pass.
      if (splashShown && !splashSeen_) {
        splashSeen_ = true;
        splashBeforeWelcome_ = !(form1 && IsWindowVisible(form1));
        splashClient_ = ClientSize(splash);
      }
      // This check stands after the one for the splash, so a pass that finds both windows visible
      // still records the splash before the loop is left.
      if (form1 && IsWindowVisible(form1)) {
        welcome = form1;
        break;
      }
      Sleep(5);
    }
    // `advisor_.welcome` is still null here, which is what makes `SetUp` skip the tests.
    if (!welcome) return;
    advisor_.program = std::move(program);
    advisor_.welcome = welcome;
    advisor_.report = FindTopLevel(pid, kReportClass);
    // The splash may outlast the first sight of the welcome window, so it gets up to 3 seconds to
    // go. The result of the wait is not used; a fresh search afterwards decides `splashGone_`.
    WaitUntil([&] { return !FindTopLevel(pid, kAdvisorSplashClass); }, 3000);
    splashGone_ = !FindTopLevel(pid, kAdvisorSplashClass);
    HWND application = FindTopLevel(pid, "TApplication");
    // An empty title stands for both a missing application window and one without a taskbar
    // button, so the single comparison with "Advisor" covers the button and its text.
    taskbarTitle_ = application && WouldHaveTaskbarButton(application) ? Text(application) : "";
    welcomeClient_ = ClientSize(welcome);
    welcomeScreen_ = ScreenRect(welcome);
    welcomeWorkArea_ = WorkAreaOf(welcome);
    welcomeFit_ = TextFitProblems(welcome, W().form.Layout());
    welcomeCaption_ = Text(welcome);
    welcomeControls_ = LookAtAll(welcome, W::kImage1, W::kButton2);
    welcomePictures_ = PictureProblems(welcome, W().form.Layout(), AdvisorExe());
    welcomeLine_ = BannerLineProblems(welcome, W().form.Layout(), W::kImage2);
    // Without a report window the findings on the welcome window are kept, and their tests can
    // still pass.
    if (!advisor_.report) return;
    reportShownAtStart_ = IsWindowVisible(advisor_.report) != 0;
    reportClient_ = ClientSize(advisor_.report);
    reportCaption_ = Text(advisor_.report);
    reportAtStart_ = LookAtAll(advisor_.report, R::kImage10, R::kButton2);
    SaveScreenshot("welcome");

    if (!PressNext(advisor_)) return;
    // The run puts up message boxes that have to be answered before it can finish, so the state
    // after the run is read only below this line.
    messages_ = AnswerTheRun(advisor_);
    reportShownAfter_ = IsWindowVisible(advisor_.report) != 0;
    welcomeShownAfter_ = IsWindowVisible(welcome) != 0;
    reportAfter_ = LookAtAll(advisor_.report, R::kImage10, R::kButton2);
    reportScreen_ = ScreenRect(advisor_.report);
    reportWorkArea_ = WorkAreaOf(advisor_.report);
    reportFit_ = TextFitProblems(advisor_.report, R().form.Layout());
    // The same rule as for the starting marks, applied to what the run left visible: the last
    // visible id of a row is the mark on top, and its colour is taken from the screen. A row with
    // no visible mark adds no entry, which the count in
    // `EachRowsMarkShowsInItsColourAtItsScaledPlace` then shows.
    for (const MarkRow& row : kMarkRows) {
      int seen = 0;
      for (int id : row.marks) {
        if (reportAfter_[id].visible) seen = id;
      }
      if (seen) marksOnScreen_[seen] = ColourOnScreen(advisor_.report, seen);
    }
    progressAfter_ = ProgressPosition(FindChild(advisor_.report, R::kProgressBar1));
    reportPictures_ = PictureProblems(advisor_.report, R().form.Layout(), AdvisorExe());
    reportLine_ = BannerLineProblems(advisor_.report, R().form.Layout(), R::kImage10);
    SaveScreenshot("report");
    ClickEveryLink();
    // Posting returns at once, where sending would wait for the window to handle the message. The
    // time allowed for the end is therefore the 10 seconds of the wait below.
    PostMessageW(advisor_.report, WM_CLOSE, 0, 0);
    endedOnClose_ = advisor_.program.WaitForExit(10000).has_value();
  }

  // At the centre of every link: the topmost shown link there answers with its
  // own pop-up, and where none is shown nothing comes.
  static void ClickEveryLink() {
    // A second report form, never shown, serves as the model. It is given the visibility seen in
    // the running program, and `LinkAt` then tells from it which link should answer at a point.
    // All controls are set before the first question, because the answer depends on which links at
    // that point are shown.
    R model;
    for (forms::Control& control : model.form.Controls()) {
      control.SetVisible(reportAfter_[control.Layout().id].visible);
    }
    for (forms::Control& control : model.form.Controls()) {
      if (control.Layout().kind != forms::Kind::Link) continue;
      const Rect r = Look(advisor_.report, control.Layout().id).rect;
      // The point is worked out in design units, as `LinkAt` takes them, and scaled only for the
      // click itself. A link designed at left 16 is asked about at x = 20, and at 150 percent
      // scaling it is clicked at 30.
      const forms::Rect designed = forms::ClientRect(model.form.Layout(), control.Layout());
      // A point of the design, clicked where it stands at the screen's DPI.
      const int x = designed.left + 4, y = designed.top + designed.height / 2;
      LinkClick click;
      click.link = control.Name();
      const forms::Control* expected = advisor::LinkAt(model.form, x, y);
      click.expected = expected ? expected->Name() : "";
      // A link without any width in the running window is not clicked, yet its record is still
      // added, so the number of records does not depend on the run.
      if (r.width > 0) ClickAt(advisor_.report, AtDpi(x), AtDpi(y));
      // Where no box should come the wait has to run out in full, so it is held to 800 ms; an
      // expected box gets 5 seconds.
      if (HWND box = WaitForMessageBox(advisor_, expected ? 5000 : 800)) {
        // The box can be found before its text is in place, so the text is awaited before it is
        // read.
        WaitUntil([&] { return !MessageBoxText(box).empty(); }, 2000, 10);
        // The flag takes the result of the screenshot, so after a failed one the next pop-up is
        // tried, and after a successful one no more are taken.
        if (!popUpShot_) popUpShot_ = SaveScreenshot("advice-pop-up");
        click.caption = Text(box);
        click.text = MessageBoxText(box);
        // The caption and text are read before the box is answered, and the box is answered before
        // the next click, so that each record holds its own box and no other.
        AnswerOk(box);
      }
      linkClicks_.push_back(click);
    }
  }

  // This also ends a program left running when `SetUpTestSuite` returned before the close request.
  static void TearDownTestSuite() { advisor_.program.Terminate(); }

  // Only a missing welcome window skips the tests. After a later stop they run and meet the
  // initial values of the members.
  void SetUp() override {
    if (!advisor_.welcome) GTEST_SKIP() << "the welcome window did not show";
  }

  static inline Advisor advisor_;
  static inline bool splashSeen_ = false, splashBeforeWelcome_ = false, splashGone_ = false;
  static inline SIZE splashClient_ = {}, welcomeClient_ = {}, reportClient_ = {};
  static inline Rect welcomeScreen_ = {}, welcomeWorkArea_ = {}, reportScreen_ = {}, reportWorkArea_ = {};
  static inline std::map<int, MarkColour> marksOnScreen_;
  static inline std::vector<std::string> welcomeFit_, reportFit_;
  static inline std::vector<std::string> welcomePictures_, welcomeLine_, reportPictures_, reportLine_;
  static inline std::string taskbarTitle_, welcomeCaption_, reportCaption_;
  static inline std::map<int, Seen> welcomeControls_, reportAtStart_, reportAfter_;
  // The initial values are the opposite of what the tests expect, so a step that was never reached
  // shows as a failure. `progressAfter_` follows the same rule with -1, where 100 is expected.
  static inline bool reportShownAtStart_ = true, reportShownAfter_ = false, welcomeShownAfter_ = true;
  static inline std::vector<Message> messages_;
  static inline std::vector<LinkClick> linkClicks_;
  static inline bool endedOnClose_ = false;
  static inline bool popUpShot_ = false;
  static inline int progressAfter_ = -1;
};

TEST_F(AdvisorWindows, TheSplashComesFirstAloneAndGoes) {
  EXPECT_TRUE(splashSeen_);
  EXPECT_EQ(splashClient_.cx, AtDpi(246));
  EXPECT_EQ(splashClient_.cy, AtDpi(149));
  // The tick shows the welcome window first, then the splash goes.
  EXPECT_TRUE(splashBeforeWelcome_);
  EXPECT_TRUE(splashGone_);
  EXPECT_EQ(taskbarTitle_, "Advisor");
}

TEST_F(AdvisorWindows, TheWelcomeWindowShowsEveryControlInItsPlace) {
  EXPECT_EQ(welcomeCaption_, "Приветствие");
  EXPECT_EQ(welcomeClient_.cx, AtDpi(523));
  EXPECT_EQ(welcomeClient_.cy, AtDpi(402));
  EXPECT_TRUE(Inside(welcomeScreen_, welcomeWorkArea_))
      << ToString(welcomeScreen_) << " in " << ToString(welcomeWorkArea_);
  struct Expect {
    int id;
    const char* text;
    Rect rect;  // width 0: as wide as its text; a wrapped text may grow downwards
  };
  const Expect table[] = {
      {W::kImage1, "", {0, 0, 281, 409}},
      {W::kImage2, "", {168, 0, 361, 145}},
      {W::kLabel1, "Вас приветствует советник!", {216, 16, 0, 0}},
      {W::kLabel3, "Прочтите внимательно и нажмите \"далее\"", {208, 48, 0, 0}},
      {W::kLabel2,
       "Этот модуль программы проведет анализ системы и выявит проблемы, тек же он подскажет пути решения. Узкие "
       "места вашей системы будут отмечены восклицательными знаками, и рядом с ними появится ссылка \"совет\" "
       "которая разъяснит суть проблемы.",
       {200, 104, 303, 96}},
      {W::kLabel4,
       "Советник дает советы и не меняет ничего в вашей системе, как поступить решать вам.",
       {200, 216, 255, 48}},
      {W::kLabel5, "Для продолжения нажмите кнопку \"Далее\"", {200, 272, 0, 0}},
      {W::kButton2, "Выход", {208, 360, 75, 33}},
      {W::kButton1, "Далее", {408, 360, 75, 33}},
  };
  for (const Expect& e : table) {
    // Text, visibility and corner are exact for every row. A width of 0 in the table frees only
    // the size, which then has to be more than nothing; otherwise the width is exact and the
    // height is a lower bound.
    const Seen& seen = welcomeControls_[e.id];
    EXPECT_EQ(seen.text, e.text) << e.id;
    EXPECT_TRUE(seen.visible) << e.id;
    EXPECT_EQ(seen.rect.left, AtDpi(e.rect.left)) << e.id;
    EXPECT_EQ(seen.rect.top, AtDpi(e.rect.top)) << e.id;
    if (e.rect.width) {
      EXPECT_EQ(seen.rect.width, AtDpi(e.rect.width)) << e.id;
      EXPECT_GE(seen.rect.height, AtDpi(e.rect.height)) << e.id;
    } else {
      EXPECT_GT(seen.rect.width, 0) << e.id;
    }
  }
  // Nothing wrapped runs into the next text.
  EXPECT_LE(welcomeControls_[W::kLabel2].rect.top + welcomeControls_[W::kLabel2].rect.height, AtDpi(216));
  EXPECT_LE(welcomeControls_[W::kLabel4].rect.top + welcomeControls_[W::kLabel4].rect.height, AtDpi(272));
}

// Every control of the report window as it stands before "Далее": the place
// (in the window's client area; the boxes' controls offset by their box), the
// text and whether it is shown.
TEST_F(AdvisorWindows, TheReportWindowStartsHiddenWithEveryRowAtItsStartingState) {
  // The window is hidden here while many of its controls are expected to be visible, so `visible`
  // in the table means the control's own state and not what can be seen on the screen.
  EXPECT_FALSE(reportShownAtStart_);
  EXPECT_EQ(reportCaption_, "Советник Veltrana");
  EXPECT_EQ(reportClient_.cx, AtDpi(439));
  EXPECT_EQ(reportClient_.cy, AtDpi(571));
  // A control in a group box: at its scaled offset from the box's scaled corner.
  enum Box { kNoBox, kInBox1, kInBox2 };
  struct Expect {
    int id;
    int left, top;
    const char* text;
    bool visible;
    Box box = kNoBox;
  };
  // The corner of a box and the offset of a control in it are scaled apart and then added, as
  // rounding the sum could differ by a pixel. At 96 DPI `kLabel31` stands at 40 + 96 = 136 and 312
  // + 28 = 340.
  const Rect box1 = AtDpi(Rect{32, 496, 273, 65}), box2 = AtDpi(Rect{40, 312, 337, 137});
  const Expect table[] = {
      {R::kImage10, 0, 0, "", true},
      {R::kLabel29, 56, 16, "Вас приветствует советник!", true},
      {R::kLabel30, 56, 48, "Для детальной информации нажмите кнопку ссылку \"совет\" рядом с проблемной строкой. ",
       true},
      {R::kLabel11, 96, 115, "Производитель прооцессора ", true},
      {R::kLabel12, 328, 115, "Нет данных", true},
      {R::kImage23, 64, 112, "", true},
      {R::kImage22, 64, 112, "", true},
      {R::kLabel5, 96, 141, "Тактовая частота процессора", true},
      {R::kLabel24, 280, 141, "", true},
      {R::kLabel1, 328, 141, "Нет данных", true},
      {R::kImage1, 64, 136, "", true},
      {R::kImage16, 64, 136, "", false},
      {R::kImage2, 64, 136, "", true},
      {R::kLabel16, 16, 140, "Совет", false},
      {R::kLabel13, 96, 164, "Мультимедийные возможности процессора", true},
      {R::kImage20, 64, 160, "", true},
      {R::kImage21, 64, 160, "", true},
      {R::kLabel25, 8, 164, "2", false},
      {R::kLabel19, 16, 164, "Совет", false},
      {R::kLabel14, 96, 188, "Разрешение экрана", true},
      {R::kLabel22, 328, 184, "_", true},
      {R::kLabel23, 368, 184, "X", true},
      {R::kLabel21, 384, 184, "_", true},
      {R::kImage17, 64, 184, "", true},
      {R::kImage18, 64, 184, "", false},
      {R::kImage19, 64, 184, "", false},
      {R::kLabel20, 16, 188, "Совет", false},
      {R::kLabel28, 16, 185, "Совет", false},
      {R::kLabel4, 96, 212, "Количество оперативной памяти", true},
      {R::kLabel2, 328, 212, "Нет данных", true},
      {R::kImage4, 64, 208, "", true},
      {R::kImage5, 64, 208, "", true},
      {R::kImage14, 64, 208, "", false},
      {R::kLabel17, 16, 212, "Совет", false},
      {R::kLabel6, 96, 237, "Версия операционной системы", true},
      {R::kLabel3, 328, 237, "Нет данных", true},
      {R::kImage3, 64, 232, "", true},
      {R::kImage6, 64, 232, "", true},
      {R::kImage15, 64, 232, "", false},
      {R::kLabel15, 16, 236, "Совет", false},
      {R::kLabel18, 16, 236, "Совет", false},
      {R::kLabel41, 16, 236, "Совет", false},
      {R::kLabel9, 96, 261, "Видеокарта", true},
      {R::kLabel10, 200, 261, "Нет данных", true},
      {R::kImage12, 64, 256, "", true},
      {R::kImage13, 64, 256, "", true},
      {R::kLabel27, 96, 286, "Имя пользователя", true},
      {R::kLabel26, 328, 286, "Нет данных", true},
      {R::kGroupBox2, 40, 312, "Советы о Windows:", true},
      {R::kLabel31, 96, 28, "Параметры безопасности ", true, kInBox2},
      {R::kImage11, 64, 24, "", true, kInBox2},
      {R::kImage27, 64, 24, "", true, kInBox2},
      {R::kLabel37, 24, 28, "Совет", false, kInBox2},
      {R::kLabel32, 96, 52, "Размер группированых файлов", true, kInBox2},
      {R::kImage24, 64, 48, "", true, kInBox2},
      {R::kImage28, 64, 48, "", true, kInBox2},
      {R::kLabel35, 24, 52, "Совет", false, kInBox2},
      {R::kLabel33, 96, 76, "Доступ к файлам NTFS", true, kInBox2},
      {R::kImage25, 64, 72, "", true, kInBox2},
      {R::kImage29, 64, 72, "", true, kInBox2},
      {R::kLabel36, 24, 76, "Совет", false, kInBox2},
      {R::kLabel34, 96, 100, "Загрузочная дефрагментация", true, kInBox2},
      {R::kImage26, 64, 96, "", true, kInBox2},
      {R::kImage30, 64, 96, "", true, kInBox2},
      {R::kLabel38, 24, 100, "Совет", false, kInBox2},
      {R::kProgressBar1, 32, 464, "", true},
      {R::kGroupBox1, 32, 496, "Итоги:", true},
      {R::kLabel8, 8, 25, "Итог проверки:", true, kInBox1},
      {R::kImage9, 112, 20, "", false, kInBox1},
      {R::kImage7, 112, 20, "", true, kInBox1},
      {R::kImage8, 112, 20, "", false, kInBox1},
      {R::kLabel7, 144, 25, "Идет анализ", true, kInBox1},
      {R::kButton2, 336, 528, "Выход", true},
  };
  // The ids from `kImage10` to `kButton2`, both included, number as many as the rows of the table.
  // A control added within that range needs a row here, or this count fails.
  EXPECT_EQ(std::size(table), static_cast<std::size_t>(R::kButton2 - R::kImage10 + 1));
  for (const Expect& e : table) {
    const Seen& seen = reportAtStart_[e.id];
    EXPECT_EQ(seen.text, e.text) << e.id;
    EXPECT_EQ(seen.visible, e.visible) << e.id;
    const Rect* box = e.box == kInBox1 ? &box1 : e.box == kInBox2 ? &box2 : nullptr;
    EXPECT_EQ(seen.rect.left, (box ? box->left : 0) + AtDpi(e.left)) << e.id;
    EXPECT_EQ(seen.rect.top, (box ? box->top : 0) + AtDpi(e.top)) << e.id;
  }
  // The table holds corners only, so the sizes are checked separately, on a selection of the
  // marks.
  for (int id : {R::kImage23, R::kImage22, R::kImage1, R::kImage16, R::kImage2, R::kImage9, R::kImage7, R::kImage8,
                 R::kImage27, R::kImage30}) {
    EXPECT_EQ(reportAtStart_[id].rect.width, AtDpi(25)) << id;
    EXPECT_EQ(reportAtStart_[id].rect.height, AtDpi(25)) << id;
  }
  // The controls in the boxes were placed relative to these two rectangles, so the boxes
  // themselves are compared whole.
  EXPECT_EQ(reportAtStart_[R::kGroupBox2].rect, box2);
  EXPECT_EQ(reportAtStart_[R::kGroupBox1].rect, box1);
  EXPECT_EQ(reportAtStart_[R::kProgressBar1].rect, AtDpi(Rect{32, 464, 377, 17}));
  EXPECT_EQ(reportAtStart_[R::kButton2].rect, AtDpi(Rect{336, 528, 75, 33}));
}

// Of a row's shown marks, listed bottom to top, the top one is seen: the good
// mark on the processor maker row, the bad mark everywhere else.
TEST_F(AdvisorWindows, EachRowShowsItsStartingMark) {
  for (const MarkRow& row : kMarkRows) {
    int seen = 0;
    for (int id : row.marks) {
      // On the OS row `kImage3` and `kImage6` start visible and `kImage15` hidden, so `seen` ends
      // as `kImage6`.
      if (reportAtStart_[id].visible) seen = id;
    }
    EXPECT_EQ(seen, row.seen) << row.name;
  }
}

// Each text of the welcome window, and of the report once the run has filled
// it in, fits its control in its real font and runs into no other control it
// was clear of at 96 DPI.
TEST_F(AdvisorWindows, EveryTextFitsAndNoneRunsIntoAnotherControl) {
  for (const std::string& problem : welcomeFit_) ADD_FAILURE() << "welcome window: " << problem;
  // An empty list of problems also results when the report was never reached, so the list counts
  // only once the report is known to have been shown.
  ASSERT_TRUE(reportShownAfter_);
  for (const std::string& problem : reportFit_) ADD_FAILURE() << "report window: " << problem;
}

// Once the report is up, the mark seen on each row shows in its bitmap's
// colour where its scaled frame stands: the picture keeps its own size at the
// frame's top-left corner.
// The side picture, the banners and the marks drawn for the screen's DPI,
// filling their scaled frames, and each banner's line at its scaled row under
// no text.
TEST_F(AdvisorWindows, ThePicturesAreDrawnAtTheScreensDpi) {
  for (const auto* problems : {&welcomePictures_, &welcomeLine_, &reportPictures_, &reportLine_}) {
    for (const std::string& problem : *problems) ADD_FAILURE() << problem;
  }
}

TEST_F(AdvisorWindows, EachRowsMarkShowsInItsColourAtItsScaledPlace) {
  EXPECT_TRUE(Inside(reportScreen_, reportWorkArea_)) << ToString(reportScreen_) << " in " << ToString(reportWorkArea_);
  R model;
  // Every row has to end the run with a visible mark, whichever it is.
  EXPECT_EQ(marksOnScreen_.size(), std::size(kMarkRows));
  // Which mark a row ends with depends on the machine, so the expected colour is not fixed here
  // but follows from the bitmap the form gives that mark. Any bitmap other than the good and the
  // warning one is expected in red.
  for (const auto& [id, colour] : marksOnScreen_) {
    int bitmap = 0;
    for (const forms::Control& control : model.form.Controls()) {
      if (control.Layout().id == id) bitmap = control.Layout().bitmap;
    }
    const MarkColour expected = bitmap == IDB_MARK_GOOD      ? MarkColour::Green
                                : bitmap == IDB_MARK_WARNING ? MarkColour::Orange
                                                             : MarkColour::Red;
    EXPECT_EQ(ToString(colour), std::string(ToString(expected))) << id;
  }
}

TEST_F(AdvisorWindows, NextShowsTheReportAndHidesTheWelcomeWindowOnceTheRunIsOver) {
  EXPECT_TRUE(reportShownAfter_);
  EXPECT_FALSE(welcomeShownAfter_);
  EXPECT_FALSE(messages_.empty());
  for (const Message& m : messages_) {
    EXPECT_TRUE(m.caption == "Information" || m.caption == "Warning" || m.caption == "Внимание!") << m.caption;
  }
  EXPECT_EQ(progressAfter_, 100);
  // The verdict and the name of the system differ between machines, so these two are only required
  // to have left their starting texts.
  EXPECT_NE(reportAfter_[R::kLabel7].text, "Идет анализ");
  EXPECT_NE(reportAfter_[R::kLabel3].text, "Нет данных");
}

// The processor rows against this machine's processor as the kernel sees it.
TEST_F(AdvisorWindows, TheProcessorRowsAreThisMachines) {
  const std::optional<std::string> vendor = Expected("VELTRANA_EXPECT_CPU_VENDOR");
  const std::optional<std::string> sse2 = Expected("VELTRANA_EXPECT_SSE2");
  const std::optional<std::string> amd3dnow = Expected("VELTRANA_EXPECT_3DNOW");
  const std::optional<std::string> processors = Expected("VELTRANA_EXPECT_PROCESSORS");
  // All four values are needed; if one is missing the test is skipped, not failed.
  if (!vendor || !sse2 || !amd3dnow || !processors) GTEST_SKIP() << "run this suite through scripts/windows-tests.sh";
  const std::map<std::string, std::string> makers = {
      {"GenuineIntel", "Intel Corporation"}, {"AuthenticAMD", "AMD Corporation"}, {"CyrixInstead", "Cyrix"},
      {"NexGenDriven", "Nex Gen"},           {"CentaurHauls", "Centaur now via"},
  };
  const auto maker = makers.find(*vendor);
  // A maker outside the table leaves the row at its starting text.
  EXPECT_EQ(reportAfter_[R::kLabel12].text, maker == makers.end() ? "Нет данных" : maker->second);
  EXPECT_EQ(reportAfter_[R::kLabel19].visible, *sse2 != "1");
  // `kImage21` lies over `kImage20`, so hiding it is what brings the other mark of the row into
  // view.
  EXPECT_EQ(reportAfter_[R::kImage21].visible, *sse2 != "1");
  EXPECT_EQ(reportAfter_[R::kLabel25].visible, *vendor == "AuthenticAMD" && *amd3dnow != "1");
  // The count is compared modulo 256: 260 processors would be expected as "4 ядра", and 256 as an
  // empty text, like a single one.
  const unsigned long count = std::strtoul(processors->c_str(), nullptr, 10) % 256;
  EXPECT_EQ(reportAfter_[R::kLabel24].text, count > 1 ? std::to_string(count) + " ядра" : "");
  const std::string clock = reportAfter_[R::kLabel1].text;
  // At least one character has to stand before " MHz". The check also keeps `clock.size() - 4`
  // from wrapping round on a shorter text. `strtol` below stops at the space, so "2400 MHz" gives
  // 2400.
  ASSERT_GT(clock.size(), 4u);
  EXPECT_EQ(clock.substr(clock.size() - 4), " MHz");
  EXPECT_GT(std::strtol(clock.c_str(), nullptr, 10), 100);
}

TEST_F(AdvisorWindows, AShownLinkOpensItsOwnPopUpAndAHiddenOneNothing) {
  ASSERT_EQ(linkClicks_.size(), 13u);
  int shown = 0;
  for (const LinkClick& click : linkClicks_) {
    if (click.expected.empty()) {
      EXPECT_EQ(click.caption, "") << click.link << " is hidden, yet a box came: " << click.text;
      continue;
    }
    // This counts clicks that a shown link should answer, not different links: two links at one
    // point count twice.
    ++shown;
    EXPECT_EQ(click.caption, "Information") << click.link;
    EXPECT_EQ(click.text, AdvicePopUpText(click.expected.c_str())) << click.link;
  }
  // A run on a smaller screen (at another DPI) may show none.
  if (GetSystemMetrics(SM_CXSCREEN) > 1024 && GetSystemMetrics(SM_CYSCREEN) > 1280) {
    EXPECT_GT(shown, 0) << "the run showed no link to click; on a screen above 1024 x 1280, which the scripts give "
                           "this suite, the resolution row shows one on every machine";
  }
}

TEST_F(AdvisorWindows, ACloseRequestFromAnotherProgramEndsIt) {
  EXPECT_TRUE(endedOnClose_);
}

TEST_F(AdvisorWindows, ExitInTheWelcomeWindowEndsItBeforeAnyProbe) {
  Advisor advisor = StartAdvisor();
  ASSERT_TRUE(advisor.welcome);
  ASSERT_TRUE(advisor.report);
  // The report window exists from the start, and its OS row still has the starting text, so
  // nothing has been probed before the exit button is pressed.
  EXPECT_EQ(Text(FindChild(advisor.report, R::kLabel3)), "Нет данных");
  ASSERT_TRUE(ClickButton(FindChild(advisor.welcome, W::kButton2)));
  EXPECT_TRUE(advisor.program.WaitForExit(10000).has_value());
  EXPECT_FALSE(FindMessageBox(advisor.program.Id()));
}

TEST_F(AdvisorWindows, AltF4OnTheWelcomeWindowEndsIt) {
  Advisor advisor = StartAdvisor();
  ASSERT_TRUE(advisor.welcome);
  ASSERT_TRUE(PressAltF4(advisor.welcome));
  EXPECT_TRUE(advisor.program.WaitForExit(10000).has_value());
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// Reads one string of the version resource. The path names the language and code page in
// hexadecimal: 0419, and 04E3, which is 1251, the same pair the translation entry is checked for
// below. A missing string gives an empty result.
std::string VersionString(const std::vector<char>& info, const char* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = platform::Wide(std::string("\\StringFileInfo\\041904E3\\") + name);
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return "";
  // The length may count the closing null, which is then left out: "1.4.0" reported as 6
  // characters is read as 5. A length of 0 is tested first, so nothing before the value is read.
  return Readable(value, length && value[length - 1] == L'\0' ? length - 1 : length);
}

TEST(AdvisorResources, VersionAndManifest) {
  const std::string exe = AdvisorExe();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 6u);
  EXPECT_EQ(fixed->dwFileVersionLS, (3u << 16) | 46u);
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 4u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // Two WORDs are read from the entry, so at least 4 bytes have to be there.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 1251);
  EXPECT_EQ(VersionString(info, "ProductName"), "Veltrana");
  EXPECT_EQ(VersionString(info, "ProductVersion"), "1.4.0");
  EXPECT_EQ(VersionString(info, "FileVersion"), "1.6.3.46");
  EXPECT_EQ(VersionString(info, "FileDescription"), "Советник");

  // Loaded as a data file, the program is mapped for its resources and none of its code runs.
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_TRUE(found);
  const char* manifest = static_cast<const char*>(LockResource(LoadResource(module, found)));
  // A resource has no closing null to rely on, so its size bounds the copy. The copy also outlives
  // `FreeLibrary`, after which `manifest` may no longer be read.
  const std::string text(manifest, SizeofResource(module, found));
  EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos) << text;
  // Scaling itself, it asks Vista and later for the real DPI rather than a stretched window.
  EXPECT_NE(text.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
            std::string::npos)
      << text;
  FreeLibrary(module);
}

}  // namespace
}  // namespace wintest
