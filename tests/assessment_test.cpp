/*
 * Runs the assessment steps one by one and then as a whole, against fake machine, settings and
 * dialogs. AssessmentTest owns the fakes, the report window and the tallies that the steps write
 * to. Its dialog hook takes a snapshot of the window at each message, which lets a test tell what
 * a step had changed before the message closed from what it changed afterwards. The parameterised
 * suites feed case structs into that fixture and compare messages, final report and counters. An
 * expected snapshot lists just the facts that matter to its case; keys it leaves out are not
 * compared.
 */
#include "advisor/assessment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_dialogs.h"
#include "tests/advisor_fakes.h"
#include "tests/report_snapshot.h"

namespace advisor {
namespace {

using fake::FakeMachine;
using fake::FakeSettings;
using platform::RootKey;
using testing::Snapshot;

// Has to stay above the strings built from it. Objects at namespace scope in one source file are
// initialised in order of definition, so kWin7 placed before it would read a string that is not
// yet constructed.
const std::string kYourOs = "Ваша операционная система ";
const std::string kWin7 = kYourOs + "Windows 7! Новая, но , возможно, не финальная версия!";
const std::string kVista = kYourOs + "Windows Vista не является последней!";
// Two wordings exist for old systems: this one is expected for Windows 2000, ME, 98 and 95,
// BadlyOutdated for both NT versions. The comparison is exact, so spacing and punctuation must
// match what the step shows.
std::string Outdated(const std::string& os) {
  return kYourOs + os + " устарела! Вам рекомендуется обновить ОС.";
}
std::string BadlyOutdated(const std::string& os) {
  return kYourOs + os + " сильно устарела! Вам рекомендуется обновить ОС.";
}
const char kXp64[] =
    "Ваша операционная система Windows XP64 или Server 2003! Если вы не сервер сети, рекомендуется обновить ОС.";
const char kUnknown[] = "Ваша операционная система не известна на момент написания программы!";
const char kAlert[] = "Внимание процессор Вашего компьютера имеет КРАЙНЕ низкую частоту! Необходимо обновить его!";
const char kLowClock[] = "Внимание, процессор Вашего компьютера имеет низкую частоту! Система будет работать медленно!";
// The two memory texts speak of 128 and 512 mb, while the bands in MemoryTest change at 126 and
// 511 MiB. A change of limit therefore does not follow from the text, nor the other way round.
const char kMem128[] =
    "Внимание на Вашем компьютере установлено менее 128 мб RAM. Это крайне плохо сказывается на работе системы!";
const char kMem512[] =
    "Внимание на Вашем компьютере установлено менее 512 мб RAM. Это может явиться причиной замедления работы системы!";
const std::string kXpAdvice = kYourOs + "Windows XP! Вам рекомендуется подумать об установке Windows Vista!";
const std::string kVistaAdvice = kYourOs + "Windows Vista! Вам рекомендуется подумать об установке Windows Seven!";
const char kOneCore[] =
    "Процессор имеет 1 ядро, попробуйте установить новый процессор с большим количеством ядер, это поможет повысить "
    "быстродействие компьютера!";
const char kExcellent[] = "Ваша система имеет хорошую конфигурацию!";
const char kGood[] = "Тест пройден частично-успешно. Компьютер нормальный.";
const char kFair[] = "Вам пора задуматься об обновлении пк! Система работает медленно.";
const char kPoor[] = "Вам пора задуматься об обновлении пк! Это важно!";
// Expected once two settings are found off (XpTwoSettingsOff) and absent with a single one
// (XpOneSettingOff).
const char kSettingsMessage[] =
    "Были найдены некоторые проблемы в настройках Windows! Запустите модуль оптимизации, он исправит эти и другие "
    "проблемы!";
// Expected when PowerPlanSigns reaches 2, as with Vista (1) plus a clock below 1300 (1). Windows
// XP with the same clock collects one sign and does not get this text.
const char kPowerMessage[] =
    "Были найдены некоторые проблемы в настройках Windows! Низкая частота процессора из-за плана энергосбережения!";
const char kAutorun[] =
    "На Вашем жестком диске обнаружен файл Autorun.inf скорее всего это файл вируса! Рекомендуется скачать и "
    "установить антивирусную программу!!!";

// Registry paths of the settings the run tests switch on or off. FakeSettings is keyed by root,
// path and value name, so a path spelt differently from the one the run reads would leave the run
// on its recommended value.
const char kFileSystem[] = "\\System\\CurrentControlSet\\Control\\FileSystem";
const char kDfrg[] = "\\SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction";
const char kExplorer[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// The 64-bit type matters in products such as 8 * kGiB: the result is 8589934592, which does not
// fit in 32 bits.
constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kGiB = 1073741824;

// A message as expected: its kind, its text and facts of the report behind it.
struct Said {
  std::string kind;
  std::string text;
  // Empty braces mean that nothing is required of the report behind this message; its kind and
  // text are still compared.
  Snapshot behind;
};

// A message as shown, with the whole report behind it at that moment.
struct Shown {
  std::string kind;
  std::string caption;
  std::string text;
  Snapshot behind;
};

// Compares position by position up to the longer of the two lists, so a missing or surplus message
// is reported along with its text instead of ending the comparison. With 3 expected and 2 shown,
// messages 0 and 1 are compared and message 2 is reported as not shown. One message dropped early
// shifts the later ones and makes them fail too.
void ExpectMessages(const std::vector<Shown>& shown, const std::vector<Said>& said) {
  for (std::size_t i = 0; i < shown.size() || i < said.size(); ++i) {
    if (i >= shown.size()) {
      ADD_FAILURE() << "message " << i << " not shown: " << said[i].kind << " " << said[i].text;
      continue;
    }
    if (i >= said.size()) {
      ADD_FAILURE() << "message " << i << " not expected: " << shown[i].kind << " " << shown[i].text;
      continue;
    }
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(shown[i].kind, said[i].kind);
    EXPECT_EQ(shown[i].text, said[i].text);
    // Mismatches returns an empty string when every listed fact holds; otherwise its text appears
    // in the failure output.
    EXPECT_EQ(testing::Mismatches(shown[i].behind, said[i].behind), "");
  }
}

// The report window with the fakes of one run. Every message records the
// report behind it; the program's top-level handler shows what escapes the
// activation handler.
class AssessmentTest : public ::testing::Test {
 protected:
  // The body runs after all members are constructed, so the hook may safely capture this and use
  // window and shown, which are declared on either side of dialogs.
  AssessmentTest() {
    fake::SetRecommendedSettings(settings);
    dialogs.onShow = [this](const fake::FakeDialogs::Shown& s) {
      // The snapshot must be taken inside the hook and before the reactivation below: at that
      // moment the step is still waiting for the message, and what it does after closing is not
      // yet on the report.
      shown.push_back({s.kind, s.caption, s.text, testing::TakeSnapshot(window)});
      // Win32 activates the report window again when each message closes.
      if (reactivate) Activate();
    };
  }

  // Plays the part of the window's activation event. Calls can nest: a message shown inside
  // FormActivate runs the hook, which may call Activate again. The nesting ends because
  // FormActivate does nothing once window.assessmentStarted is set.
  void Activate() {
    try {
      FormActivate(run, [this] {
        // Counts how often the run asks for its settings. A second run would raise it to 2, which
        // is how the tests notice one. Each object handed out is a FakeSettings made from the
        // fixture's settings, so those must be set up before Activate.
        ++settingsMade;
        return std::make_unique<FakeSettings>(settings);
      });
    } catch (const std::exception& e) {
      // Goes through the same fake as the other messages, so an escaped exception appears in shown
      // as one more entry, with kind "error" and the report as the failed run left it.
      dialogs.ShowError("Advisor", e.what());
    }
  }

  Snapshot Now() { return testing::TakeSnapshot(window); }

  ReportWindow window;
  AssessmentTallies tallies;
  FakeMachine machine;
  fake::FakeDialogs dialogs;
  FakeSettings settings;
  // Ties the steps to the fixture's own window, tallies, machine and dialogs. A test changes the
  // machine before calling a step and afterwards reads the outcome from window and tallies
  // directly.
  Assessment run{window, tallies, machine, dialogs};
  std::vector<Shown> shown;
  bool reactivate = false;  // the step tests have no window activation
  int settingsMade = 0;
};

// ---- AssessOperatingSystem

struct OsCase {
  const char* os;
  // A std::string rather than a const char*, because several of the expected texts are put
  // together by Outdated and BadlyOutdated.
  std::string message;  // "" for none
  Snapshot after;
  // Expected rises of ProblemScore and, in the next field, PowerPlanSigns. Both tallies start at 0
  // for each case because every test gets a new fixture.
  int problems;
  int powerSigns;
};

class OsRuleTest : public AssessmentTest, public ::testing::WithParamInterface<OsCase> {};

TEST_P(OsRuleTest, MessageMarkLinkAndCounters) {
  const OsCase& c = GetParam();
  machine.osName = c.os;
  // The step also returns the name it found. UpgradeTest passes that value on to AdviseOsUpgrade.
  EXPECT_EQ(AssessOperatingSystem(run), c.os);

  // While the message is open, Label3 already holds the name but the row still has its starting
  // mark Image6 and no link. Moving the mark change in front of the message would fail here.
  std::vector<Said> said;
  if (!c.message.empty())
    said.push_back({"information", c.message, {{"Label3", c.os}, {"os", "Image6"}, {"os links", ""}}});
  ExpectMessages(shown, said);
  // The parameter is const and shared, so the name is added to a copy.
  Snapshot after = c.after;
  after["Label3"] = c.os;
  EXPECT_EQ(testing::Mismatches(Now(), after), "");
  EXPECT_EQ(tallies.ProblemScore, c.problems);
  EXPECT_EQ(tallies.PowerPlanSigns, c.powerSigns);
  EXPECT_EQ(tallies.WeakHardwarePoints, 0);
}

// Marks and links that the operating system row can end with. Image6 is also the mark a new window
// starts with, so kOsBad describes a row the step has not touched, as for Windows XP, whose mark
// is left to AdviseOsUpgrade.
const Snapshot kOsGood = {{"os", "Image3"}, {"os links", ""}};
const Snapshot kOsBadAdvised = {{"os", "Image6"}, {"os links", "Label15"}};
const Snapshot kOsWarning = {{"os", "Image15"}, {"os links", ""}};
const Snapshot kOsBad = {{"os", "Image6"}, {"os links", ""}};

// No name generator is given because the system names contain blanks, a slash or Cyrillic letters,
// which test names may not; these cases are told apart by index. Seven and Vista add a power plan
// sign but no problem, Windows XP adds neither, and the remaining recognised names add one problem
// each.
INSTANTIATE_TEST_SUITE_P(Rules,
                         OsRuleTest,
                         ::testing::Values(OsCase{"Windows 7", kWin7, kOsGood, 0, 1},
                                           OsCase{"Windows Vista", kVista, kOsGood, 0, 1},
                                           OsCase{"Windows XP", "", kOsBad, 0, 0},
                                           OsCase{"Windows XP64/Server 2003", kXp64, kOsWarning, 1, 0},
                                           OsCase{"Windows 2000", Outdated("Windows 2000"), kOsBadAdvised, 1, 0},
                                           OsCase{"Windows ME", Outdated("Windows ME"), kOsBadAdvised, 1, 0},
                                           OsCase{"Windows 98", Outdated("Windows 98"), kOsBadAdvised, 1, 0},
                                           OsCase{"Windows 95", Outdated("Windows 95"), kOsBadAdvised, 1, 0},
                                           OsCase{"Windows NT 4", BadlyOutdated("Windows NT 4"), kOsBadAdvised, 1, 0},
                                           OsCase{"Windows NT 3", BadlyOutdated("Windows NT 3"), kOsBadAdvised, 1, 0},
                                           OsCase{"НЕИЗВЕСТНАЯ ОС", kUnknown, kOsWarning, 1, 0},
                                           // Names compare exactly.
                                           OsCase{"windows 7", "", kOsBad, 0, 0}));

// ---- AssessProcessorClock

struct ClockCase {
  const char* name;
  // Results the fake hands out in turn, one for each measurement. Giving different values shows
  // which measurement feeds the label, which the 1300 test and which the 1580 test.
  std::vector<double> measurements;
  const char* shownClock;
  std::vector<Said> said;
  Snapshot after;
  // Number of measurements expected: 2 when the 1300 test already fails, otherwise 3.
  int measured;
  int problems, weakPoints, powerSigns;
};

class ClockTest : public AssessmentTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, EachTestMeasuresAnew) {
  const ClockCase& c = GetParam();
  machine.clock = c.measurements;
  // A whole run reaches this step with the bar at 33. Starting there shows that a good clock
  // leaves the bar alone, whereas both kinds of clock message move it to 66.
  window.ProgressBar1.SetPosition(33);
  AssessProcessorClock(run);
  ExpectMessages(shown, c.said);
  Snapshot after = c.after;
  after["Label1"] = c.shownClock;
  EXPECT_EQ(testing::Mismatches(Now(), after), "");
  EXPECT_EQ(machine.clockCalls, c.measured);
  EXPECT_EQ(tallies.ProblemScore, c.problems);
  EXPECT_EQ(tallies.WeakHardwarePoints, c.weakPoints);
  EXPECT_EQ(tallies.PowerPlanSigns, c.powerSigns);
}

const Snapshot kClockGood = {{"clock", "Image1"}, {"clock links", ""}, {"progress", "33"}};
// The low clock result costs one problem and two weak hardware points. The alert below 1300 costs
// one problem and one power plan sign, but no weak points.
const Snapshot kClockLow = {{"clock", "Image16"}, {"clock links", "Label16"}, {"progress", "66"}};

// First measurement for the label, second against 1300, third against 1580; both limits themselves
// still pass. In Shown1299Then1301 the label reads 1299 MHz, yet 1301 passes the first limit and
// the third value, 1301, fails the second, giving a warning instead of an alert. CutTowardsZero
// likewise shows 999 MHz but is judged on 2000 and finds nothing wrong.
INSTANTIATE_TEST_SUITE_P(
    Thresholds,
    ClockTest,
    ::testing::Values(
        // The bad mark and the link are shown before the alert; no third measurement.
        ClockCase{"Below1300",
                  {1250.0, 1250.0},
                  "1250 MHz",
                  {{"alert",
                    kAlert,
                    {{"Label1", "1250 MHz"}, {"clock", "Image2"}, {"clock links", "Label16"}, {"progress", "66"}}}},
                  {{"clock", "Image2"}, {"clock links", "Label16"}, {"progress", "66"}},
                  2,
                  1,
                  0,
                  1},
        // Shown as 1299, but the 1300 test takes its own measurement; the third one is below 1580.
        ClockCase{"Shown1299Then1301",
                  {1299.9, 1301.0, 1301.0},
                  "1299 MHz",
                  {{"warning",
                    kLowClock,
                    {{"Label1", "1299 MHz"}, {"clock", "Image1"}, {"clock links", ""}, {"progress", "66"}}}},
                  kClockLow,
                  3,
                  1,
                  2,
                  0},
        // The warning mark and the link come only after the warning is closed.
        ClockCase{"At1400",
                  {1400.0, 1400.0, 1400.0},
                  "1400 MHz",
                  {{"warning", kLowClock, {{"clock", "Image1"}, {"clock links", ""}, {"progress", "66"}}}},
                  kClockLow,
                  3,
                  1,
                  2,
                  0},
        ClockCase{"Exactly1580", {1580.0, 1580.0, 1580.0}, "1580 MHz", {}, kClockGood, 3, 0, 0, 0},
        ClockCase{"Exactly1300Then1580", {1300.0, 1300.0, 1580.0}, "1300 MHz", {}, kClockGood, 3, 0, 0, 0},
        ClockCase{"ThirdMeasurementLow",
                  {1700.0, 1700.0, 1579.9},
                  "1700 MHz",
                  {{"warning", kLowClock, {}}},
                  kClockLow,
                  3,
                  1,
                  2,
                  0},
        ClockCase{"CutTowardsZero", {999.9, 2000.0, 2000.0}, "999 MHz", {}, kClockGood, 3, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ClockCase>& clock) { return std::string(clock.param.name); });

// ---- AssessMemory

struct MemoryCase {
  const char* name;
  // Bytes, the unit in which the step receives and returns the amount. The expected label text is
  // in Кб up to and including 1 GiB and in Мб above that.
  std::uint64_t total;
  const char* shown;
  const char* message;  // a warning, or "" for none
  const char* mark;
  const char* links;
  int problems, weakPoints;
};

class MemoryTest : public AssessmentTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryTest, Bands) {
  const MemoryCase& c = GetParam();
  machine.memory = c.total;
  // The exact byte count comes back, not the rounded figure on the label. AdviseOsUpgrade needs it
  // to tell 1 GiB from 1 GiB plus one byte.
  EXPECT_EQ(AssessMemory(run), c.total);
  std::vector<Said> said;
  // Behind the warning the bad mark is already hidden, the new mark and link not yet shown.
  if (*c.message)
    said.push_back(
        {"warning", c.message, {{"memory", "Image4"}, {"memory links", ""}, {"Label2", c.shown}, {"progress", "80"}}});
  ExpectMessages(shown, said);
  // The bar stands at 80 for good and bad amounts alike, unlike the clock step, which moves it
  // only along with a message.
  EXPECT_EQ(testing::Mismatches(
                Now(), {{"Label2", c.shown}, {"memory", c.mark}, {"memory links", c.links}, {"progress", "80"}}),
            "");
  EXPECT_EQ(tallies.ProblemScore, c.problems);
  EXPECT_EQ(tallies.WeakHardwarePoints, c.weakPoints);
}

// Units are cut, not rounded: 126 MiB is 129024 Кб, and one byte less shows 129023. Below 126 MiB
// costs 2 problems, from there to just under 511 MiB costs 1, and both bands add 2 weak points.
// One byte above 1 GiB switches the label to Мб and reads 1024.
INSTANTIATE_TEST_SUITE_P(
    Limits,
    MemoryTest,
    ::testing::Values(
        MemoryCase{"Exactly126MiB", 126 * kMiB, "129024 Кб", kMem512, "Image5", "Label17", 1, 2},
        MemoryCase{"OneKiBBelow126MiB", 126 * kMiB - 1024, "129023 Кб", kMem128, "Image14", "Label17", 2, 2},
        MemoryCase{"OneByteBelow126MiB", 126 * kMiB - 1, "129023 Кб", kMem128, "Image14", "Label17", 2, 2},
        MemoryCase{"Nothing", 0, "0 Кб", kMem128, "Image14", "Label17", 2, 2},
        MemoryCase{"Exactly256MiB", 256 * kMiB, "262144 Кб", kMem512, "Image5", "Label17", 1, 2},
        MemoryCase{"OneByteBelow511MiB", 511 * kMiB - 1, "523263 Кб", kMem512, "Image5", "Label17", 1, 2},
        MemoryCase{"Exactly511MiB", 511 * kMiB, "523264 Кб", "", "Image4", "", 0, 0},
        MemoryCase{"Exactly1GiB", kGiB, "1048576 Кб", "", "Image4", "", 0, 0},
        MemoryCase{"OneByteAbove1GiB", kGiB + 1, "1024 Мб", "", "Image4", "", 0, 0},
        // Carried in 64 bits: neither capped at 4 GiB nor cut to 32 bits.
        MemoryCase{"Exactly4GiB", 4 * kGiB, "4096 Мб", "", "Image4", "", 0, 0},
        MemoryCase{"Exactly8GiB", 8 * kGiB, "8192 Мб", "", "Image4", "", 0, 0}),
    [](const ::testing::TestParamInfo<MemoryCase>& memory) { return std::string(memory.param.name); });

// ---- AdviseOsUpgrade

struct UpgradeCase {
  const char* name;
  const char* os;
  // Put straight into the tallies, so that the advice can be tested without running the clock and
  // memory steps that normally add these points.
  int weakPoints;
  std::uint64_t total;
  std::string message;  // "" for none
  Snapshot after;
  int problems;
};

class UpgradeTest : public AssessmentTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeTest, AdviceAgainstWeakHardwareAndMemory) {
  const UpgradeCase& c = GetParam();
  machine.osName = c.os;
  // Needed first because it puts the row into the state the advice starts from: Image6 for XP,
  // Image3 for Vista and Seven, Image15 for XP64.
  const std::string os = AssessOperatingSystem(run);
  // Drops the message of the preparing step, so that ExpectMessages sees just the advice.
  shown.clear();
  // The preparing step may have scored already. XP64 has 1 problem at this point, and the expected
  // 0 is the rise caused by the advice alone.
  const int problemsBefore = tallies.ProblemScore;
  tallies.WeakHardwarePoints = c.weakPoints;
  // Taken after the preparing step and before the advice, since the old mark must still be seen
  // behind the advice message. The new mark and link follow when it closes.
  const Snapshot before = Now();

  AdviseOsUpgrade(run, os, c.total);

  std::vector<Said> said;
  if (!c.message.empty()) said.push_back({"information", c.message, {{"os", before.at("os")}, {"os links", ""}}});
  ExpectMessages(shown, said);
  EXPECT_EQ(testing::Mismatches(Now(), c.after), "");
  EXPECT_EQ(tallies.ProblemScore - problemsBefore, c.problems);
}

// Windows XP with weak points gets no message but the good mark and one problem; with 0 points it
// gets the Vista advice and no problem. Vista depends on memory: exactly 1 GiB brings the advice,
// one byte more brings one problem without a message. Seven and XP64 pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Advice,
    UpgradeTest,
    ::testing::Values(UpgradeCase{"XpOnWeakHardware", "Windows XP", 4, 256 * kMiB, "", kOsGood, 1},
                      UpgradeCase{"XpWithOneWeakFinding", "Windows XP", 2, 2 * kGiB, "", kOsGood, 1},
                      UpgradeCase{"XpOnStrongHardware",
                                  "Windows XP",
                                  0,
                                  2 * kGiB,
                                  kXpAdvice,
                                  {{"os", "Image15"}, {"os links", "Label18"}},
                                  0},
                      UpgradeCase{"VistaWith1GiB",
                                  "Windows Vista",
                                  0,
                                  kGiB,
                                  kVistaAdvice,
                                  {{"os", "Image15"}, {"os links", "Label41"}},
                                  0},
                      UpgradeCase{"VistaWithMore", "Windows Vista", 0, kGiB + 1, "", kOsGood, 1},
                      UpgradeCase{"VistaOnWeakHardwareWithMore", "Windows Vista", 4, 2 * kGiB, "", kOsGood, 1},
                      UpgradeCase{"Windows7", "Windows 7", 0, kGiB, "", kOsGood, 0},
                      UpgradeCase{"Xp64", "Windows XP64/Server 2003", 0, 256 * kMiB, "", kOsWarning, 0}),
    [](const ::testing::TestParamInfo<UpgradeCase>& upgrade) { return std::string(upgrade.param.name); });

// ---- AssessScreenResolution

struct ScreenCase {
  const char* name;
  int width, height;
  const char* links;
  // Whether Image18 is visible. It needs its own field because the snapshot names Image19 for this
  // row in every case, including those where Image18 is on.
  bool warningShown;
};

class ScreenTest : public AssessmentTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenTest, RulesShowOnlyTheirLinks) {
  const ScreenCase& c = GetParam();
  machine.screen = {c.width, c.height};
  AssessScreenResolution(run);
  // Screen findings are silent: they show a link and Image18, but neither a message nor a change
  // of ProblemScore. The verdict cannot depend on them.
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(testing::Mismatches(Now(), {{"Label22", std::to_string(c.width)},
                                        {"Label23", "X"},
                                        {"Label21", std::to_string(c.height)},
                                        {"resolution", "Image19"},
                                        {"resolution links", c.links}}),
            "");
  EXPECT_EQ(window.Image18.Visible(), c.warningShown);
  EXPECT_EQ(tallies.ProblemScore, 0);
}

// Each rule needs width and height together. 1025 by 1281 gets Label20, but 1024 by 1400 gets
// nothing because of its width; 767 by 1025 gets Label28, but 767 by 1024 gets nothing because of
// its height.
INSTANTIATE_TEST_SUITE_P(Rules,
                         ScreenTest,
                         ::testing::Values(ScreenCase{"TooHigh", 1600, 1400, "Label20", true},
                                           ScreenCase{"JustTooHigh", 1025, 1281, "Label20", true},
                                           ScreenCase{"WidthNotAbove1024", 1024, 1400, "", false},
                                           ScreenCase{"NotStandard", 600, 1280, "Label28", true},
                                           ScreenCase{"JustNotStandard", 767, 1025, "Label28", true},
                                           ScreenCase{"HeightNotAbove1024", 767, 1024, "", false},
                                           ScreenCase{"Usual", 1280, 1024, "", false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                           return std::string(screen.param.name);
                         });

// ---- AssessProcessorVendor

struct VendorCase {
  const char* name;
  // Twelve raw bytes without a terminator, compared in full. The two SiS cases differ in the last
  // byte alone: a NUL is recognised, a blank is not.
  std::array<char, 12> vendor;
  bool extendedBit31;
  const char* maker;
  const char* multimediaLinks;
  // Expected number of queries for the extended bit: 1 for AuthenticAMD and 0 for the other
  // vendors, whose processors must not be asked.
  int extendedAsked;
};

class VendorTest : public AssessmentTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorTest, MakerNameAnd3DNowLink) {
  const VendorCase& c = GetParam();
  machine.vendor = c.vendor;
  machine.extendedBit31 = c.extendedBit31;
  AssessProcessorVendor(run);
  EXPECT_EQ(
      testing::Mismatches(Now(), {{"Label12", c.maker}, {"maker", "Image22"}, {"multimedia links", c.multimediaLinks}}),
      "");
  // Checked apart from the snapshot, which reports Image22 for the maker row even when no vendor
  // matched. Image23 is visible exactly when the label reads that there is no data.
  EXPECT_EQ(window.Image23.Visible(), std::string(c.maker) == "Нет данных");
  EXPECT_EQ(machine.extendedBit31Calls, c.extendedAsked);
  EXPECT_TRUE(shown.empty());
}

// The array reference accepts literals of exactly 12 characters plus the terminator, so a vendor
// string of another length fails to compile. "SiS SiS SiS\0" fits because its written \0 is the
// twelfth character and the compiler adds the thirteenth.
std::array<char, 12> Bytes(const char (&text)[13]) {
  std::array<char, 12> bytes{};
  for (int i = 0; i < 12; ++i) bytes[i] = text[i];
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Makers,
    VendorTest,
    ::testing::Values(VendorCase{"Intel", Bytes("GenuineIntel"), false, "Intel Corporation", "", 0},
                      VendorCase{"AmdWith3DNow", Bytes("AuthenticAMD"), true, "AMD Corporation", "", 1},
                      VendorCase{"AmdWithout3DNow", Bytes("AuthenticAMD"), false, "AMD Corporation", "Label25", 1},
                      VendorCase{"Cyrix", Bytes("CyrixInstead"), false, "Cyrix", "", 0},
                      VendorCase{"NexGen", Bytes("NexGenDriven"), false, "Nex Gen", "", 0},
                      VendorCase{"Centaur", Bytes("CentaurHauls"), false, "Centaur now via", "", 0},
                      VendorCase{"SisWithTwelfthByteNul", Bytes("SiS SiS SiS\0"), false, "SiS", "", 0},
                      VendorCase{"SisWithTwelfthByteBlank", Bytes("SiS SiS SiS "), false, "Нет данных", "", 0},
                      VendorCase{"CaseMatters", Bytes("genuineintel"), false, "Нет данных", "", 0},
                      VendorCase{"Unknown", Bytes("HygonGenuine"), false, "Нет данных", "", 0}),
    [](const ::testing::TestParamInfo<VendorCase>& vendor) { return std::string(vendor.param.name); });

// ---- The smaller steps

TEST_F(AssessmentTest, OneProcessorWarnsOnTheClockRow) {
  struct Case {
    std::uint8_t processors;
    bool lowClock;  // the bad mark still shown
    const char* coreText;
    bool message;
    const char* clockMark;
  };
  // A count of 0 is treated like 1. Larger counts share one word form, up to 255, the largest
  // value the field can hold. With one processor the clock row turns to Image16, unless the bad
  // mark Image2 is still on, which then stays the one seen.
  const Case cases[] = {
      {1, false, "", true, "Image16"},       {1, true, "", true, "Image2"},
      {0, false, "", true, "Image16"},       {2, false, "2 ядра", false, "Image1"},
      {8, false, "8 ядра", false, "Image1"}, {255, false, "255 ядра", false, "Image1"},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.processors));
    // Window, tallies and dialogs are new for each case, so marks and messages of the previous one
    // cannot leak in. The local dialogs have no hook, which is why messages are read from
    // messages.shown and not from the fixture.
    ReportWindow fresh;
    AssessmentTallies counts;
    fake::FakeDialogs messages;
    machine.processors = c.processors;
    // Sets the outcome of the clock step by hand: visible stands for a clock that was judged too
    // low.
    fresh.Image2.SetVisible(c.lowClock);
    AssessCoreCount({fresh, counts, machine, messages});
    // Must be fatal, because the checks below index the first message.
    ASSERT_EQ(messages.shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(messages.shown[0].kind, "information");
      EXPECT_EQ(messages.shown[0].text, kOneCore);
    }
    EXPECT_EQ(fresh.Label24.Text(), c.coreText);
    const forms::Control* seen = SeenMark(fresh.form, {"Image1", "Image16", "Image2"});
    EXPECT_STREQ(seen->Name(), c.clockMark);
    // A single core is mentioned to the user but not scored, so it cannot affect the verdict.
    EXPECT_EQ(counts.ProblemScore + counts.WeakHardwarePoints + counts.PowerPlanSigns, 0);
  }
}

TEST_F(AssessmentTest, VideoAdapter) {
  struct Case {
    std::optional<std::string> device;
    std::string shown;
    const char* mark;
  };
  // The explicit length 8 keeps the embedded NUL in the string, and the label must stop there and
  // show ABC. A name of 200 characters is cut to 128. An absent device gives the no data text and
  // the other mark, without message or score.
  const Case cases[] = {
      {std::string("NVIDIA GeForce 8600 GT"), "NVIDIA GeForce 8600 GT", "Image12"},
      {std::string("ABC\0junk", 8), "ABC", "Image12"},
      {std::string(200, 'x'), std::string(128, 'x'), "Image12"},
      {std::nullopt, "Нет данных", "Image13"},
  };
  for (const Case& c : cases) {
    ReportWindow fresh;
    machine.display = c.device;
    AssessVideoAdapter({fresh, tallies, machine, dialogs});
    EXPECT_EQ(fresh.Label10.Text(), c.shown);
    EXPECT_STREQ(SeenMark(fresh.form, {"Image12", "Image13"})->Name(), c.mark);
  }
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(tallies.ProblemScore, 0);
}

// Both halves share the fixture's tallies: the score stays 0 with SSE2 present and is 1 after the
// second call without it. The second call uses a new window so that the mark and link of the first
// do not count.
TEST_F(AssessmentTest, Sse2) {
  machine.sse2 = true;
  AssessSse2(run);
  EXPECT_EQ(testing::Mismatches(Now(), {{"multimedia", "Image20"}, {"multimedia links", ""}}), "");
  EXPECT_EQ(tallies.ProblemScore, 0);

  ReportWindow fresh;
  machine.sse2 = false;
  AssessSse2({fresh, tallies, machine, dialogs});
  EXPECT_EQ(
      testing::Mismatches(testing::TakeSnapshot(fresh), {{"multimedia", "Image21"}, {"multimedia links", "Label19"}}),
      "");
  EXPECT_EQ(tallies.ProblemScore, 1);
  EXPECT_TRUE(shown.empty());
}

TEST_F(AssessmentTest, UserName) {
  machine.login = "Иван";
  ShowUserName(run);
  EXPECT_EQ(window.Label26.Text(), "Иван");
  // An empty login must overwrite the name shown before; keeping the old text or falling back to
  // the no data text would fail.
  machine.login = "";
  ShowUserName(run);
  EXPECT_EQ(window.Label26.Text(), "");
}

// ---- ShowVerdict

struct VerdictCase {
  const char* name;
  Verdict verdict;
  const char* kind;
  const char* text;
  const char* mark;
  const char* word;
};

class VerdictTest : public AssessmentTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, MessageThenMarkWordAndProgress) {
  const VerdictCase& c = GetParam();
  // The position at which a run arrives here. The bar has to stay at 80 behind the message and
  // reach 100 only after it closes.
  window.ProgressBar1.SetPosition(80);
  ShowVerdict(run, c.verdict);
  // Behind the message the report still says that the analysis is going on. Image7 is the starting
  // mark as well as the mark for Poor, so it says nothing about the verdict at that moment.
  ExpectMessages(shown, {{c.kind, c.text, {{"summary", "Image7"}, {"Label7", "Идет анализ"}, {"progress", "80"}}}});
  EXPECT_EQ(testing::Mismatches(Now(), {{"summary", c.mark}, {"Label7", c.word}, {"progress", "100"}}), "");
  // The snapshot names one mark for the row; counting visibility also catches a second mark left
  // on underneath it.
  int marks = 0;
  for (const forms::Control* mark : {&window.Image9, &window.Image7, &window.Image8}) marks += mark->Visible();
  EXPECT_EQ(marks, 1) << "the other two verdict marks are hidden";
}

// Good and Fair share Image8 and differ in word and message. Poor alone comes as a warning.
INSTANTIATE_TEST_SUITE_P(
    Levels,
    VerdictTest,
    ::testing::Values(VerdictCase{"Excellent", Verdict::Excellent, "information", kExcellent, "Image9", "Отлично"},
                      VerdictCase{"Good", Verdict::Good, "information", kGood, "Image8", "Хорошо"},
                      VerdictCase{"Fair", Verdict::Fair, "information", kFair, "Image8", "Удовлетворительно"},
                      VerdictCase{"Poor", Verdict::Poor, "warning", kPoor, "Image7", "плохо"}),
    [](const ::testing::TestParamInfo<VerdictCase>& verdict) { return std::string(verdict.param.name); });

// This sequence happens in a real run, see VistaExcellentThenGood: a problem scored after the
// first verdict brings a second one. The later verdict must therefore hide Image9 and not rely on
// the starting state.
TEST_F(AssessmentTest, GoodAfterExcellentLeavesOnlyTheWarningMark) {
  ShowVerdict(run, Verdict::Excellent);
  ShowVerdict(run, Verdict::Good);
  EXPECT_FALSE(window.Image9.Visible());
  EXPECT_FALSE(window.Image7.Visible());
  EXPECT_TRUE(window.Image8.Visible());
  EXPECT_EQ(window.Label7.Text(), "Хорошо");
}

// ---- The whole run

struct RunCase {
  const char* name;
  // Changes the fakes before the run starts. What it leaves alone keeps the default machine:
  // Windows 7, 2000 MHz, 2048 Мб, two processors and recommended settings.
  std::function<void(FakeMachine&, FakeSettings&)> setUp;
  std::vector<Said> said;
  Snapshot after;
  AssessmentTallies tallies;
};

class RunTest : public AssessmentTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, MessagesInOrderWithTheReportBehindEach) {
  const RunCase& c = GetParam();
  c.setUp(machine, settings);
  // From here on each closing message activates the window again in the middle of the run, so
  // every case also proves that nested activations add no message and no score.
  reactivate = true;
  Activate();
  Activate();  // coming back from another program

  ExpectMessages(shown, c.said);
  EXPECT_EQ(testing::Mismatches(Now(), c.after), "");
  EXPECT_EQ(tallies.ProblemScore, c.tallies.ProblemScore);
  EXPECT_EQ(tallies.WeakHardwarePoints, c.tallies.WeakHardwarePoints);
  EXPECT_EQ(tallies.SettingsProblems, c.tallies.SettingsProblems);
  EXPECT_EQ(tallies.PowerPlanSigns, c.tallies.PowerPlanSigns);
  // Holds for the failing case too: the settings were made once and the started flag stays set
  // after an error.
  EXPECT_EQ(settingsMade, 1);
  EXPECT_TRUE(window.assessmentStarted);
}

// The order of arguments is easy to mix up, as all four are int: problems, weak hardware points,
// settings problems, power plan signs.
AssessmentTallies Tallies(int problems, int weakPoints, int settingsProblems, int powerSigns) {
  AssessmentTallies t;
  t.ProblemScore = problems;
  t.WeakHardwarePoints = weakPoints;
  t.SettingsProblems = settingsProblems;
  t.PowerPlanSigns = powerSigns;
  return t;
}

// The state every complete run leaves on rows the test does not change.
Snapshot Finished(Snapshot facts) {
  const Snapshot usual = {
      {"progress", "100"},
      {"maker", "Image22"},
      {"Label12", "Intel Corporation"},
      {"Label22", "1280"},
      {"Label21", "1024"},
      {"resolution", "Image19"},
      {"resolution links", ""},
      {"Label26", "Пользователь"},
      {"video", "Image12"},
      {"Label10", "Standard VGA Graphics Adapter"},
  };
  // emplace leaves an existing key alone, so a fact stated by the case wins over the usual one.
  // Finished({{"Label2", ...}}) only gains keys; it never loses its own.
  for (const auto& [key, value] : usual) facts.emplace(key, value);
  return facts;
}

// Every settings row with its good mark and no link, the state that the recommended settings lead
// to.
const Snapshot kSettingsGood = {{"autorun", "Image11"}, {"cluster", "Image24"}, {"ntfs", "Image25"},
                                {"boot", "Image26"},    {"autorun links", ""},  {"cluster links", ""},
                                {"ntfs links", ""},     {"boot links", ""}};

// The opposite of Finished: entries of more replace those of base. Passing the arguments the wrong
// way round would bring the defaults back over the case's own facts.
Snapshot With(Snapshot base, const Snapshot& more) {
  for (const auto& [key, value] : more) base[key] = value;
  return base;
}

// The default fakes already describe this machine, so there is nothing to set up.
void Windows7(FakeMachine&, FakeSettings&) {}

// The first case shows the order of the run. Behind the system message the settings rows are done
// and the clock row is untouched; behind the verdict the screen, maker, core and user name rows
// still hold their starting texts, so those steps come later. Across the cases a final score of 0
// ends in Excellent, 1 in Good, 2 in Fair, and 3 or 5 in Poor.
INSTANTIATE_TEST_SUITE_P(
    Runs,
    RunTest,
    ::testing::Values(
        RunCase{"Windows7Excellent",
                Windows7,
                {{"information", kWin7,
                  With(kSettingsGood,
                       {{"progress", "33"},
                        {"Label3", "Windows 7"},
                        {"os", "Image6"},
                        {"clock", "Image2"},
                        {"Label1", "Нет данных"},
                        {"summary", "Image7"}})},
                 {"information",
                  kExcellent,
                  {{"progress", "80"},
                   {"Label1", "2000 MHz"},
                   {"clock", "Image1"},
                   {"video", "Image12"},
                   {"multimedia", "Image20"},
                   {"memory", "Image4"},
                   {"Label2", "2048 Мб"},
                   {"os", "Image3"},
                   {"summary", "Image7"},
                   {"Label7", "Идет анализ"},
                   {"Label22", "_"},
                   {"Label12", "Нет данных"},
                   {"Label24", ""},
                   {"Label26", "Нет данных"}}}},
                Finished(With(kSettingsGood,
                              {{"summary", "Image9"},
                               {"Label7", "Отлично"},
                               {"Label24", "2 ядра"},
                               {"Label1", "2000 MHz"},
                               {"clock", "Image1"},
                               {"clock links", ""},
                               {"multimedia links", ""},
                               {"os", "Image3"},
                               {"os links", ""}})),
                Tallies(0, 0, 0, 1)},
        RunCase{"VistaExcellentThenGood",
                [](FakeMachine& m, FakeSettings&) { m.osName = "Windows Vista"; },
                {{"information", kVista, {{"progress", "33"}, {"os", "Image6"}}},
                 {"information", kExcellent, {{"progress", "80"}, {"os", "Image3"}, {"summary", "Image7"}}},
                 {"information", kGood, {{"progress", "100"}, {"summary", "Image9"}, {"Label7", "Отлично"}}}},
                Finished({{"summary", "Image8"}, {"Label7", "Хорошо"}, {"os", "Image3"}, {"os links", ""}}),
                Tallies(1, 0, 0, 1)},
        RunCase{"VistaWith1GiBSevenAdvice",
                [](FakeMachine& m, FakeSettings&) {
                  // With the default 2 GiB, Vista gains a problem after the Excellent verdict and
                  // a Good one follows. At exactly 1 GiB the advice is shown instead, the score
                  // stays 0 and the first verdict stands.
                  m.osName = "Windows Vista";
                  m.memory = kGiB;
                },
                {{"information", kVista, {}},
                 {"information", kExcellent, {{"Label2", "1048576 Кб"}, {"memory", "Image4"}}},
                 {"information", kVistaAdvice, {{"summary", "Image9"}, {"os", "Image3"}, {"os links", ""}}}},
                Finished({{"summary", "Image9"}, {"Label7", "Отлично"}, {"os", "Image15"}, {"os links", "Label41"}}),
                Tallies(0, 0, 0, 1)},
        RunCase{"XpTwoSettingsOff",
                [](FakeMachine& m, FakeSettings& s) {
                  m.osName = "Windows XP";
                  // Removing the value and setting Enable to a lower case "y" each count as one
                  // settings problem, which makes the two needed for the settings message. That
                  // message comes last, after the XP advice has closed and changed its row to
                  // Image15.
                  s.Remove(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize");
                  s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::String("y"));
                },
                {{"information",
                  kExcellent,
                  {{"progress", "80"},
                   {"os", "Image6"},
                   {"cluster", "Image28"},
                   {"cluster links", "Label35"},
                   {"boot", "Image30"},
                   {"boot links", "Label38"},
                   {"ntfs", "Image25"},
                   {"autorun", "Image11"}}},
                 {"information", kXpAdvice, {{"summary", "Image9"}, {"os", "Image6"}, {"os links", ""}}},
                 {"information", kSettingsMessage, {{"os", "Image15"}, {"os links", "Label18"}}}},
                Finished({{"summary", "Image9"},
                          {"Label7", "Отлично"},
                          {"cluster", "Image28"},
                          {"cluster links", "Label35"},
                          {"boot", "Image30"},
                          {"boot links", "Label38"}}),
                Tallies(0, 0, 2, 0)},
        RunCase{
            "XpOneSettingOff",
            [](FakeMachine& m, FakeSettings& s) {
              // One settings problem marks its row and shows its link but brings no message. The
              // score stays 0, because settings are counted in SettingsProblems and not in
              // ProblemScore.
              m.osName = "Windows XP";
              s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::String("y"));
            },
            {{"information", kExcellent, {}}, {"information", kXpAdvice, {}}},
            Finished({{"Label7", "Отлично"}, {"boot", "Image30"}, {"boot links", "Label38"}}),
            Tallies(0, 0, 1, 0)},
        // The settings box is cleared before the settings message would be decided.
        RunCase{
            "Windows7ThreeSettingsOff",
            [](FakeMachine&, FakeSettings& s) {
              // Three findings would be enough for the settings message. Their links are still
              // visible behind the verdict, but afterwards the rows return to the good marks and
              // SettingsProblems to 0, so the message does not appear.
              s.Remove(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize");
              s.Set(RootKey::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate", FakeSettings::DWord(0));
              s.Set(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun", FakeSettings::DWord(0x91));
            },
            {{"information",
              kWin7,
              {{"cluster", "Image28"},
               {"cluster links", "Label35"},
               {"ntfs", "Image29"},
               {"ntfs links", "Label36"},
               {"autorun", "Image27"},
               {"autorun links", "Label37"},
               {"boot", "Image26"}}},
             {"information",
              kExcellent,
              {{"cluster links", "Label35"}, {"ntfs links", "Label36"}, {"autorun links", "Label37"}}}},
            Finished(With(kSettingsGood, {{"Label7", "Отлично"}})),
            Tallies(0, 0, 0, 1)},
        RunCase{
            "VistaLowClockPowerPlan",
            [](FakeMachine& m, FakeSettings&) {
              m.osName = "Windows Vista";
              // A single value serves every measurement of the run. The score of 2 is one for the
              // clock alert and one for Vista with more than 1 GiB, hence Fair. The power plan
              // message comes before the verdict, with the bar still at 80.
              m.clock = {1200.0};
            },
            {{"information", kVista, {}},
             {"alert",
              kAlert,
              {{"progress", "66"}, {"clock", "Image2"}, {"clock links", "Label16"}, {"Label1", "1200 MHz"}}},
             {"information", kPowerMessage, {{"progress", "80"}, {"os", "Image3"}, {"summary", "Image7"}}},
             {"information", kFair, {{"summary", "Image7"}, {"Label7", "Идет анализ"}}}},
            Finished({{"summary", "Image8"},
                      {"Label7", "Удовлетворительно"},
                      {"clock", "Image2"},
                      {"clock links", "Label16"}}),
            Tallies(2, 0, 0, 2)},
        RunCase{
            "XpLowClockNoPowerPlanMessage",
            [](FakeMachine& m, FakeSettings&) {
              // The alert adds no weak points, so XP still counts as being on strong hardware and
              // gets its advice. The clock's one problem makes the verdict Good, shown after the
              // advice since no Excellent came first.
              m.osName = "Windows XP";
              m.clock = {1200.0};
            },
            {{"alert", kAlert, {{"progress", "66"}}},
             {"information", kXpAdvice, {{"progress", "80"}, {"os", "Image6"}}},
             {"information", kGood, {{"os", "Image15"}, {"os links", "Label18"}, {"summary", "Image7"}}}},
            Finished({{"summary", "Image8"}, {"Label7", "Хорошо"}, {"os", "Image15"}, {"os links", "Label18"}}),
            Tallies(1, 0, 0, 1)},
        RunCase{
            "XpOnWeakHardwarePoor",
            [](FakeMachine& m, FakeSettings&) {
              // Score 3 comes from the low clock, the memory and the upgrade check, one each. Weak
              // points are 2 for the clock and 2 for the memory; they suppress the XP advice, and
              // the row gets Image3 instead.
              m.osName = "Windows XP";
              m.clock = {1400.0};
              m.memory = 256 * kMiB;
            },
            {{"warning", kLowClock, {{"progress", "66"}, {"clock", "Image1"}, {"clock links", ""}}},
             {"warning",
              kMem512,
              {{"progress", "80"},
               {"memory", "Image4"},
               {"Label2", "262144 Кб"},
               {"clock", "Image16"},
               {"clock links", "Label16"}}},
             {"warning", kPoor, {{"os", "Image3"}, {"os links", ""}, {"memory", "Image5"}, {"summary", "Image7"}}}},
            Finished({{"summary", "Image7"},
                      {"Label7", "плохо"},
                      {"os", "Image3"},
                      {"memory", "Image5"},
                      {"memory links", "Label17"},
                      {"clock", "Image16"},
                      {"clock links", "Label16"}}),
            Tallies(3, 4, 0, 0)},
        RunCase{
            "Windows98PoorAndOneCore",
            [](FakeMachine& m, FakeSettings&) {
              // The score adds up to 5: old system 1, clock alert 1, missing SSE2 1, memory below
              // 126 MiB 2. The core message follows the verdict, and because the bad clock mark is
              // on, the clock row keeps Image2.
              m.osName = "Windows 98";
              m.clock = {1200.0};
              m.sse2 = false;
              m.memory = 100 * kMiB;
              m.processors = 1;
            },
            {{"information", Outdated("Windows 98"), {{"Label3", "Windows 98"}, {"os links", ""}}},
             {"alert", kAlert, {{"os links", "Label15"}}},
             {"warning",
              kMem128,
              {{"multimedia", "Image21"}, {"multimedia links", "Label19"}, {"Label2", "102400 Кб"}}},
             {"warning", kPoor, {{"memory", "Image14"}, {"memory links", "Label17"}, {"summary", "Image7"}}},
             {"information",
              kOneCore,
              {{"summary", "Image7"}, {"Label7", "плохо"}, {"progress", "100"}, {"Label24", ""}}}},
            Finished({{"summary", "Image7"},
                      {"Label7", "плохо"},
                      {"clock", "Image2"},
                      {"clock links", "Label16"},
                      {"os", "Image6"},
                      {"os links", "Label15"},
                      {"Label24", ""}}),
            Tallies(5, 2, 0, 1)},
        RunCase{"AutorunFileKeepsTheVerdict",
                [](FakeMachine& m, FakeSettings&) { m.files.insert("C:\\autorun.inf"); },
                {{"information", kWin7, {}},
                 {"information", kExcellent, {}},
                 {"warning",
                  kAutorun,
                  {{"summary", "Image9"}, {"Label7", "Отлично"}, {"progress", "100"}, {"Label22", "_"}}}},
                Finished(With(kSettingsGood, {{"summary", "Image9"}, {"Label7", "Отлично"}})),
                Tallies(0, 0, 0, 1)},
        RunCase{
            "AutorunFileBeforeThePoorVerdict",
            [](FakeMachine& m, FakeSettings&) {
              // Here the autorun warning precedes the verdict, while in the case above it follows.
              // An Excellent verdict is given before the file is looked at; with a score above 0
              // the verdict waits until after it. The score of 3 does not include the file.
              m.osName = "Windows 2000";
              m.clock = {1400.0};
              m.sse2 = false;
              m.files.insert("C:\\autorun.inf");
            },
            {{"information", Outdated("Windows 2000"), {}},
             {"warning", kLowClock, {}},
             {"warning", kAutorun, {{"summary", "Image7"}, {"Label7", "Идет анализ"}, {"progress", "80"}}},
             {"warning", kPoor, {}}},
            Finished({{"summary", "Image7"}, {"Label7", "плохо"}}),
            Tallies(3, 2, 0, 0)},
        RunCase{
            "UnknownOs",
            [](FakeMachine& m, FakeSettings&) { m.osName = "НЕИЗВЕСТНАЯ ОС"; },
            {{"information", kUnknown, {{"Label3", "НЕИЗВЕСТНАЯ ОС"}}}, {"information", kGood, {{"os", "Image15"}}}},
            Finished({{"summary", "Image8"}, {"Label7", "Хорошо"}, {"os", "Image15"}, {"os links", ""}}),
            Tallies(1, 0, 0, 0)},
        RunCase{"Xp64LeavesMemoryAlone",
                [](FakeMachine& m, FakeSettings&) { m.osName = "Windows XP64/Server 2003"; },
                {{"information", kXp64, {}}, {"information", kGood, {}}},
                Finished({{"summary", "Image8"},
                          {"Label7", "Хорошо"},
                          {"os", "Image15"},
                          {"memory", "Image4"},
                          {"memory links", ""},
                          {"Label2", "2048 Мб"}}),
                Tallies(1, 0, 0, 0)},
        RunCase{"EightGiB",
                [](FakeMachine& m, FakeSettings&) { m.memory = 8 * kGiB; },
                {{"information", kWin7, {}}, {"information", kExcellent, {{"Label2", "8192 Мб"}}}},
                Finished({{"Label2", "8192 Мб"}, {"memory", "Image4"}, {"Label7", "Отлично"}}),
                Tallies(0, 0, 0, 1)},
        RunCase{
            "AmdWithout3DNowAfterTheVerdict",
            [](FakeMachine& m, FakeSettings&) {
              // The vendor step runs after the verdict, so the link Label25 is missing behind the
              // message and present at the end. The mark Image20 from the SSE2 step is not changed
              // by it.
              m.vendor = FakeMachine::Vendor("AuthenticAMD");
              m.extendedBit31 = false;
            },
            {{"information", kWin7, {}}, {"information", kExcellent, {{"multimedia links", ""}}}},
            Finished({{"Label12", "AMD Corporation"},
                      {"multimedia", "Image20"},
                      {"multimedia links", "Label25"},
                      {"Label7", "Отлично"}}),
            Tallies(0, 0, 0, 1)},
        RunCase{
            "ScreenRuleAfterTheVerdict",
            [](FakeMachine& m, FakeSettings&) {
              // The outer With replaces the usual 1280, 1024 and empty links that Finished fills
              // in. The verdict stays Excellent, as the screen step runs later and scores nothing.
              m.screen = {1600, 1400};
            },
            {{"information", kWin7, {}}, {"information", kExcellent, {{"resolution links", ""}}}},
            With(
                Finished({{"Label7", "Отлично"}}),
                {{"Label22", "1600"}, {"Label21", "1400"}, {"resolution", "Image19"}, {"resolution links", "Label20"}}),
            Tallies(0, 0, 0, 1)},
        // A value of the wrong type ends the run in the error box: nothing later runs.
        RunCase{
            "WrongTypeEndsTheRun",
            [](FakeMachine&, FakeSettings& s) {
              // The explicit length keeps the three NUL bytes, which a plain literal would lose.
              // The other settings rows already have their good marks when the read throws, and
              // the bar is still at 0, so the system, clock and verdict rows keep their starting
              // state.
              s.Set(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun",
                    FakeSettings::Raw(platform::kRegBinary, std::string("\x95\0\0\0", 4)));
            },
            {{"error",
              "Invalid data type for 'NoDriveTypeAutoRun'.",
              {{"cluster", "Image24"},
               {"ntfs", "Image25"},
               {"boot", "Image26"},
               {"autorun", "Image27"},
               {"autorun links", ""},
               {"progress", "0"}}}},
            {{"progress", "0"},
             {"Label3", "Нет данных"},
             {"Label1", "Нет данных"},
             {"Label7", "Идет анализ"},
             {"summary", "Image7"},
             {"os", "Image6"},
             {"Label26", "Нет данных"}},
            Tallies(0, 0, 0, 0)}),
    [](const ::testing::TestParamInfo<RunCase>& each) { return std::string(each.param.name); });

// Three calls belong to one whole run on the default 2000 MHz machine. The count staying at 3
// after the second activation shows that the finished run is not repeated.
TEST_F(AssessmentTest, ClockIsMeasuredThreeTimesInARun) {
  Activate();
  EXPECT_EQ(machine.clockCalls, 3);
  Activate();
  EXPECT_EQ(machine.clockCalls, 3);
}

// Whatever activates the window during the run (every message closing), the
// run goes on once: the flag is set before the first step.
TEST_F(AssessmentTest, ActivationDuringTheRunStartsNothing) {
  machine.osName = "Windows 98";
  int activations = 0;
  // Replaces the hook from the constructor, so the reactivate flag plays no part here. Each
  // message activates the window twice, and no snapshot is taken because just the texts are
  // compared.
  dialogs.onShow = [this, &activations](const fake::FakeDialogs::Shown& s) {
    shown.push_back({s.kind, s.caption, s.text, {}});
    ++activations;
    Activate();
    Activate();
  };
  Activate();
  EXPECT_EQ(settingsMade, 1);
  // Two messages mean one run: the system message and the Good verdict for a score of 1. Fatal,
  // since the lines below index both entries.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, Outdated("Windows 98"));
  EXPECT_EQ(shown[1].text, kGood);
  EXPECT_EQ(activations, 2);
}

TEST_F(AssessmentTest, AfterAFailedRunNoSecondRun) {
  // The value is expected to be a string, as in the run cases that set it to "y", so a number
  // makes the read throw. The settings are read before the clock is measured, which is why
  // clockCalls is still 0 at the end.
  settings.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::DWord(1));
  Activate();
  Activate();
  // The second activation adds neither a run nor another error box, because the started flag is
  // not reset when an exception leaves the handler.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "error");
  EXPECT_EQ(shown[0].text, "Invalid data type for 'Enable'.");
  EXPECT_EQ(settingsMade, 1);
  EXPECT_EQ(machine.clockCalls, 0);
}

}  // namespace
}  // namespace advisor
