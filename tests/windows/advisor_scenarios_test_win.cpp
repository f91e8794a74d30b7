// The advisor's whole job on this machine, one scenario per suite and so per
// prefix: the prefix answers a Windows version and holds the four settings (and
// perhaps C:\autorun.inf), the real Advisor.exe runs from "Далее" to its last
// step with every message answered, and the messages (caption, text, order,
// progress behind them) and the final report are compared with what the rules
// give for this machine. The processor, memory and display are this machine's:
// they are asked in-process through the same probes, and the clock's band is
// taken from the run itself, checked against the clock the report shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "advisor/probes.h"
#include "advisor/report_window.h"
#include "platform/win32/system_info_win.h"
#include "tests/windows/advisor_run_win.h"
#include "tests/windows/scan_run_win.h"

namespace wintest {
namespace {

using W = advisor::ReportWindow;

const char kFileSystemKey[] = "System\\CurrentControlSet\\Control\\FileSystem";
const char kDefragKey[] = "SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction";
const char kPoliciesKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const char kYourOs[] = "Ваша операционная система ";
constexpr std::uint64_t kOneGiB = 1073741824;

enum class Setting { Good, Off, Absent, WrongType };

// The four settings in the order the advisor reads them.
struct Settings {
  Setting cluster = Setting::Good;
  Setting ntfs = Setting::Good;
  Setting bootDefrag = Setting::Good;
  Setting autorun = Setting::Good;
};

enum class AutorunEntry { None, File, Folder };

struct Scenario {
  const char* wineVersion;
  const char* osName;  // what the report's OS row must show
  Settings settings;
  AutorunEntry autorun = AutorunEntry::None;
};

// This machine as the probes see it from the test program.
struct Machine {
  std::string vendor;
  bool sse2 = false;
  bool bit31 = false;
  unsigned processors = 0;
  std::uint64_t memory = 0;
  std::optional<std::string> display;
  platform::ScreenSize screen;
  std::string user;
};

Machine ThisMachine() {
  platform::Win32SystemInfo system;
  Machine m;
  m.vendor = advisor::VendorText(advisor::GetCpuVendorId(system));
  m.sse2 = advisor::HasSse2(system);
  m.bit31 = advisor::HasExtendedBit31(system);
  m.processors = advisor::GetProcessorCount(system);
  m.memory = system.TotalPhysicalMemory();
  std::string device;
  if (system.FirstDisplayDevice(device)) m.display = device;
  m.screen = system.PrimaryScreenSize();
  m.user = advisor::GetLoginName(system);
  return m;
}

// Which branch the clock step took: below 1300, below 1580, or neither.
enum class ClockBand { Lowest, Low, Fine };

const char kLowestClock[] =
    "Внимание процессор Вашего компьютера имеет КРАЙНЕ низкую частоту! Необходимо обновить его!";
const char kLowClock[] = "Внимание, процессор Вашего компьютера имеет низкую частоту! Система будет работать медленно!";

ClockBand BandOf(double mhz) {
  return mhz < 1300 ? ClockBand::Lowest : mhz < 1580 ? ClockBand::Low : ClockBand::Fine;
}

// The band the run took, read from its messages.
ClockBand BandSeen(const std::vector<SeenMessage>& messages) {
  for (const SeenMessage& m : messages) {
    if (m.text == kLowestClock) return ClockBand::Lowest;
    if (m.text == kLowClock) return ClockBand::Low;
  }
  return ClockBand::Fine;
}

struct Shown {
  std::string caption;
  std::string text;
  int progress;
  bool operator==(const Shown& o) const { return caption == o.caption && text == o.text && progress == o.progress; }
};

std::string Describe(const std::vector<Shown>& messages) {
  std::ostringstream out;
  for (const Shown& m : messages) out << "\n  [" << m.caption << " at " << m.progress << "] " << m.text;
  return messages.empty() ? "\n  (none)" : out.str();
}

// One row of the report at the end: its value texts, the mark seen on top (an
// id, or 0 for a row without marks) and the links shown.
struct Row {
  const char* name;
  std::vector<int> values;
  std::vector<int> marks;  // bottom to top
  std::vector<int> links;
};

const std::vector<Row> kRows = {
    {"processor maker", {W::kLabel12}, {W::kImage23, W::kImage22}, {}},
    {"clock", {W::kLabel24, W::kLabel1}, {W::kImage1, W::kImage16, W::kImage2}, {W::kLabel16}},
    {"multimedia", {}, {W::kImage20, W::kImage21}, {W::kLabel25, W::kLabel19}},
    {"resolution",
     {W::kLabel22, W::kLabel23, W::kLabel21},
     {W::kImage17, W::kImage18, W::kImage19},
     {W::kLabel20, W::kLabel28}},
    {"memory", {W::kLabel2}, {W::kImage4, W::kImage5, W::kImage14}, {W::kLabel17}},
    {"OS", {W::kLabel3}, {W::kImage3, W::kImage6, W::kImage15}, {W::kLabel15, W::kLabel18, W::kLabel41}},
    {"video", {W::kLabel10}, {W::kImage12, W::kImage13}, {}},
    {"user", {W::kLabel26}, {}, {}},
    {"autorun", {}, {W::kImage11, W::kImage27}, {W::kLabel37}},
    {"cluster", {}, {W::kImage24, W::kImage28}, {W::kLabel35}},
    {"NTFS access", {}, {W::kImage25, W::kImage29}, {W::kLabel36}},
    {"boot defragmentation", {}, {W::kImage26, W::kImage30}, {W::kLabel38}},
    {"summary", {W::kLabel7}, {W::kImage9, W::kImage7, W::kImage8}, {}},
};

enum Kind { kGood, kBad, kWarning };
Kind KindOf(int mark) {
  static const std::set<int> good = {W::kImage22, W::kImage1,  W::kImage20, W::kImage19, W::kImage4,  W::kImage3,
                                     W::kImage12, W::kImage11, W::kImage24, W::kImage25, W::kImage26, W::kImage9};
  static const std::set<int> warning = {W::kImage16, W::kImage18, W::kImage14, W::kImage15, W::kImage8};
  return good.count(mark) ? kGood : warning.count(mark) ? kWarning : kBad;
}

MarkColour ColourOf(int mark) {
  switch (KindOf(mark)) {
    case kGood: return MarkColour::Green;
    case kWarning: return MarkColour::Orange;
    case kBad: break;
  }
  return MarkColour::Red;
}

// What the report must end with: each row's value texts, seen mark and links.
struct Outcome {
  std::vector<Shown> messages;
  std::map<int, std::string> texts;
  std::map<const char*, int> seen;  // row name -> seen mark id
  std::set<int> links;
  int progress = 0;
};

// The assessment's rules, step by step in the run's order, for the scenario on
// this machine with the clock the run showed and the band it took.
Outcome Expect(const Scenario& s, const Machine& m, const std::string& clock, ClockBand band) {
  Outcome o;
  int progress = 0, score = 0, weak = 0, settingsOff = 0, power = 0;
  auto message = [&](const char* caption, const std::string& text) { o.messages.push_back({caption, text, progress}); };
  auto info = [&](const std::string& text) { message("Information", text); };

  // The settings box: each row's bad mark stays with its link unless the value is good.
  struct {
    Setting setting;
    const char* row;
    int good, bad, link;
  } settingRows[] = {
      {s.settings.cluster, "cluster", W::kImage24, W::kImage28, W::kLabel35},
      {s.settings.ntfs, "NTFS access", W::kImage25, W::kImage29, W::kLabel36},
      {s.settings.bootDefrag, "boot defragmentation", W::kImage26, W::kImage30, W::kLabel38},
      {s.settings.autorun, "autorun", W::kImage11, W::kImage27, W::kLabel37},
  };
  for (auto& row : settingRows) o.seen[row.row] = row.bad;
  o.seen["processor maker"] = W::kImage22;
  o.seen["clock"] = W::kImage2;
  o.seen["multimedia"] = W::kImage21;
  o.seen["resolution"] = W::kImage17;
  o.seen["memory"] = W::kImage5;
  o.seen["OS"] = W::kImage6;
  o.seen["video"] = W::kImage13;
  o.seen["summary"] = W::kImage7;
  o.texts = {{W::kLabel12, "Нет данных"}, {W::kLabel24, ""},          {W::kLabel1, "Нет данных"},
             {W::kLabel22, "_"},          {W::kLabel23, "X"},         {W::kLabel21, "_"},
             {W::kLabel2, "Нет данных"},  {W::kLabel3, "Нет данных"}, {W::kLabel10, "Нет данных"},
             {W::kLabel26, "Нет данных"}, {W::kLabel7, "Идет анализ"}};
  for (auto& row : settingRows) {
    if (row.setting == Setting::WrongType) {
      o.progress = progress;
      return o;  // the error box ends the run here
    }
    if (row.setting == Setting::Good) {
      o.seen[row.row] = row.good;
    } else {
      o.links.insert(row.link);
      ++settingsOff;
    }
  }
  progress = 33;

  const std::string os = s.osName;
  o.texts[W::kLabel3] = os;
  if (os == "Windows 7" || os == "Windows Vista") {
    info(kYourOs + os +
         (os == "Windows 7" ? "! Новая, но , возможно, не финальная версия!" : " не является последней!"));
    o.seen["OS"] = W::kImage3;
    ++power;
  } else if (os == "НЕИЗВЕСТНАЯ ОС") {
    info("Ваша операционная система не известна на момент написания программы!");
    ++score;
    o.seen["OS"] = W::kImage15;
  }

  o.texts[W::kLabel1] = clock;
  o.seen["clock"] = W::kImage1;
  if (band == ClockBand::Lowest) {
    progress = 66;
    o.seen["clock"] = W::kImage2;
    o.links.insert(W::kLabel16);
    o.messages.push_back({"Внимание!", kLowestClock, progress});
    ++power;
    ++score;
  } else if (band == ClockBand::Low) {
    progress = 66;
    message("Warning", kLowClock);
    ++score;
    weak += 2;
    o.links.insert(W::kLabel16);
    o.seen["clock"] = W::kImage16;
  }

  if (m.display) {
    o.texts[W::kLabel10] = *m.display;
    o.seen["video"] = W::kImage12;
  }
  if (m.sse2) {
    o.seen["multimedia"] = W::kImage20;
  } else {
    ++score;
    o.links.insert(W::kLabel19);
  }

  progress = 80;
  o.seen["memory"] = W::kImage4;
  if (m.memory > kOneGiB) {
    o.texts[W::kLabel2] = std::to_string(m.memory / 1048576) + " Мб";
  } else {
    const std::uint64_t kib = m.memory / 1024;
    o.texts[W::kLabel2] = std::to_string(kib) + " Кб";
    if (kib < 523264) {
      const bool lowest = kib < 129024;
      message("Warning", lowest ? "Внимание на Вашем компьютере установлено менее 128 мб RAM. Это крайне плохо "
                                  "сказывается на работе системы!"
                                : "Внимание на Вашем компьютере установлено менее 512 мб RAM. Это может явиться "
                                  "причиной замедления работы системы!");
      score += lowest ? 2 : 1;
      weak += 2;
      o.seen["memory"] = lowest ? W::kImage14 : W::kImage5;
      o.links.insert(W::kLabel17);
    }
  }

  auto verdict = [&](const char* caption, const char* text, int mark, const char* word) {
    message(caption, text);
    o.seen["summary"] = mark;
    o.texts[W::kLabel7] = word;
    progress = 100;
  };
  if (score == 0) verdict("Information", "Ваша система имеет хорошую конфигурацию!", W::kImage9, "Отлично");

  if (os == "Windows XP") {
    if (weak > 1) {
      ++score;
      o.seen["OS"] = W::kImage3;
    } else {
      info(kYourOs + os + "! Вам рекомендуется подумать об установке Windows Vista!");
      o.seen["OS"] = W::kImage15;
      o.links.insert(W::kLabel18);
    }
  } else if (os == "Windows Vista") {
    if (m.memory <= kOneGiB) {
      info(kYourOs + os + "! Вам рекомендуется подумать об установке Windows Seven!");
      o.seen["OS"] = W::kImage15;
      o.links.insert(W::kLabel41);
    } else {
      ++score;
      o.seen["OS"] = W::kImage3;
    }
  }
  if (os == "Windows 7") {
    for (auto& row : settingRows) {
      o.seen[row.row] = row.good;
      o.links.erase(row.link);
    }
    settingsOff = 0;
  }
  if (settingsOff > 1) {
    info(
        "Были найдены некоторые проблемы в настройках Windows! Запустите модуль оптимизации, он исправит эти и "
        "другие проблемы!");
  }
  if (power > 1) {
    info(
        "Были найдены некоторые проблемы в настройках Windows! Низкая частота процессора из-за плана "
        "энергосбережения!");
  }
  if (score == 1) verdict("Information", "Тест пройден частично-успешно. Компьютер нормальный.", W::kImage8, "Хорошо");
  if (score == 2) {
    verdict("Information", "Вам пора задуматься об обновлении пк! Система работает медленно.", W::kImage8,
            "Удовлетворительно");
  }
  if (s.autorun == AutorunEntry::File) {
    message("Warning",
            "На Вашем жестком диске обнаружен файл Autorun.inf скорее всего это файл вируса! Рекомендуется скачать "
            "и установить антивирусную программу!!!");
  }
  if (score > 2) verdict("Warning", "Вам пора задуматься об обновлении пк! Это важно!", W::kImage7, "плохо");

  o.texts[W::kLabel21] = std::to_string(m.screen.height);
  o.texts[W::kLabel22] = std::to_string(m.screen.width);
  o.seen["resolution"] = W::kImage19;
  if (m.screen.width > 1024 && m.screen.height > 1280) o.links.insert(W::kLabel20);
  if (m.screen.width < 768 && m.screen.height > 1024) o.links.insert(W::kLabel28);

  static const std::map<std::string, const char*> makers = {
      {"GenuineIntel", "Intel Corporation"}, {"AuthenticAMD", "AMD Corporation"}, {"CyrixInstead", "Cyrix"},
      {"NexGenDriven", "Nex Gen"},           {"CentaurHauls", "Centaur now via"}, {"SiS SiS SiS", "SiS"}};
  auto maker = makers.find(m.vendor);
  if (maker != makers.end()) o.texts[W::kLabel12] = maker->second;
  if (m.vendor == "AuthenticAMD" && !m.bit31) o.links.insert(W::kLabel25);

  if (m.processors > 1) {
    o.texts[W::kLabel24] = std::to_string(m.processors) + " ядра";
  } else {
    info(
        "Процессор имеет 1 ядро, попробуйте установить новый процессор с большим количеством ядер, это поможет "
        "повысить быстродействие компьютера!");
    if (o.seen["clock"] == W::kImage1) o.seen["clock"] = W::kImage16;
  }
  o.texts[W::kLabel26] = m.user;
  o.progress = progress;
  return o;
}

void SeedSettings(const Settings& s) {
  struct {
    Setting setting;
    SeededValue good, off;
  } seeds[] = {
      {s.cluster, DwordValue(HKEY_LOCAL_MACHINE, kFileSystemKey, "ContigFileAllocSize", 200),
       DwordValue(HKEY_LOCAL_MACHINE, kFileSystemKey, "ContigFileAllocSize", 512)},
      {s.ntfs, DwordValue(HKEY_LOCAL_MACHINE, kFileSystemKey, "NtfsDisableLastAccessUpdate", 1),
       DwordValue(HKEY_LOCAL_MACHINE, kFileSystemKey, "NtfsDisableLastAccessUpdate", 0)},
      {s.bootDefrag, StringValue(HKEY_LOCAL_MACHINE, kDefragKey, "Enable", "Y"),
       StringValue(HKEY_LOCAL_MACHINE, kDefragKey, "Enable", "y")},
      {s.autorun, DwordValue(HKEY_CURRENT_USER, kPoliciesKey, "NoDriveTypeAutoRun", 0x95),
       DwordValue(HKEY_CURRENT_USER, kPoliciesKey, "NoDriveTypeAutoRun", 0x91)},
  };
  for (auto& item : seeds) {
    SeededValue value = item.setting == Setting::Good ? item.good : item.off;
    if (item.setting == Setting::Absent) value.type = REG_NONE;
    // Four bytes of binary data: the size of a double word, of the wrong type.
    if (item.setting == Setting::WrongType) value.type = REG_BINARY;
    ASSERT_TRUE(Plant(value)) << value.name;
  }
}

void SeedAutorun(AutorunEntry entry) {
  const char path[] = "C:\\autorun.inf";
  switch (entry) {
    case AutorunEntry::File: ASSERT_TRUE(WriteFileOfSize(path, 40)); break;
    case AutorunEntry::Folder: ASSERT_TRUE(CreateDirectoryA(path, nullptr)); break;
    case AutorunEntry::None: ASSERT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES); break;
  }
}

// Compares the final report with the outcome: texts, the mark seen on each row
// (by visibility in stacking order, and by the colour on screen), the links shown.
void ExpectReport(HWND report, const Outcome& want) {
  const ReportView view = ReadReport(report);
  EXPECT_EQ(view.progress, want.progress) << "ProgressBar1";
  for (const Row& row : kRows) {
    for (int id : row.values) {
      auto text = want.texts.find(id);
      if (text == want.texts.end()) continue;
      EXPECT_EQ(view.Get(id).text, text->second) << row.name << " row, control " << id;
    }
    if (!row.marks.empty()) {
      int seen = 0;
      for (int id : row.marks) {
        if (view.Get(id).visible) seen = id;
      }
      const int expected = want.seen.at(row.name);
      EXPECT_EQ(seen, expected) << row.name << " row: the mark on top of the visible ones";
      EXPECT_EQ(ColourOnScreen(report, expected), ColourOf(expected))
          << row.name << " row: the colour on screen is " << ToString(ColourOnScreen(report, expected));
    }
    for (int id : row.links) {
      EXPECT_EQ(view.Get(id).visible, want.links.count(id) == 1)
          << row.name << " row: link " << id << (want.links.count(id) ? " hidden" : " shown");
    }
  }
}

// Runs the scenario and checks every message and the final report; gives the
// finished run for further checks.
AdvisorRun RunScenario(const Scenario& s, const char* shot, bool expectError = false) {
  if (!InSandbox()) {
    ADD_FAILURE() << "writes machine-wide settings: runs only in a throw-away prefix (scripts/windows-tests.sh)";
    return {};
  }
  EXPECT_TRUE(SetAdvisorWindowsVersion(s.wineVersion));
  SeedSettings(s.settings);
  SeedAutorun(s.autorun);
  const Machine machine = ThisMachine();

  AdvisorRun run = RunAdvisor();
  EXPECT_EQ(run.problem, "");
  if (!run.report) return run;
  EXPECT_EQ(run.finished, !expectError) << (expectError ? "the run went past the error" : "the run did not end");

  std::vector<Shown> seen;
  for (const SeenMessage& m : run.messages) {
    seen.push_back({m.caption, m.text, m.progress});
    EXPECT_EQ(m.buttons, 1) << m.text;
    // The system's own button: "ОК" in Cyrillic on a Russian system.
    EXPECT_TRUE(m.buttonText == "OK" || m.buttonText == "ОК") << m.buttonText << ": " << m.text;
    if (m.caption == "Внимание!") {
      EXPECT_TRUE(m.ownedByReport) << "the alert box is not owned by the report window";
    }
  }
  if (expectError && !seen.empty()) seen.pop_back();  // the error box, checked by the caller

  const ClockBand band = BandSeen(run.messages);
  const std::string clock = ReadReport(run.report).Get(W::kLabel1).text;
  const double shownMhz = std::atof(clock.c_str());
  std::cout << "[ machine  ] " << machine.vendor << ", " << machine.processors << " processors, SSE2 " << machine.sse2
            << ", bit 31 " << machine.bit31 << ", " << machine.memory << " bytes, screen " << machine.screen.width
            << "x" << machine.screen.height << ", clock shown \"" << clock << "\", band " << static_cast<int>(band)
            << std::endl;
  // Each test takes its own measurement: near a threshold either side may be taken.
  const bool nearThreshold = std::abs(shownMhz - 1300) < 130 || std::abs(shownMhz - 1580) < 160;
  if (!expectError && !nearThreshold) {
    EXPECT_EQ(static_cast<int>(band), static_cast<int>(BandOf(shownMhz))) << "clock " << clock;
  }

  if (!expectError) {
    EXPECT_EQ(clock, std::to_string(static_cast<long>(shownMhz)) + " MHz") << "the clock's whole megahertz";
  }
  const Outcome want = Expect(s, machine, clock, band);
  EXPECT_EQ(seen, want.messages) << "seen:" << Describe(seen) << "\nexpected:" << Describe(want.messages);
  SetForegroundWindow(run.report);
  WaitUntil([&] { return GetForegroundWindow() == run.report; }, 2000);
  Sleep(300);
  SaveScreenshot(shot);
  ExpectReport(run.report, want);
  return run;
}

void Quit(AdvisorRun& run) {
  ASSERT_TRUE(run.program.Running()) << "the advisor is no longer running";
  HWND exit = FindChild(run.report, W::kButton2);
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(ClickButton(exit));
  EXPECT_TRUE(run.program.WaitForExit(10000).has_value()) << "\"Выход\" did not end the advisor";
}

const Settings kAllGood;

TEST(AdvisorSevenAllGood, TwoMessagesThenExcellentAndNoSecondRun) {
  AdvisorRun run = RunScenario({"win7", "Windows 7", kAllGood}, "report-seven");
  if (!run.report) return;
  const ReportView before = ReadReport(run.report);
  std::cout << "[ memory   ] the advisor's peak working set after its run: " << PeakWorkingSet(run.program.Id()) / 1024
            << " KiB" << std::endl;

  // Another window in front, then the report again: no second run.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // This thread answers its window's messages while it waits, so that the
  // activation can go from one window to the other, and asks again until it
  // has: a busy machine may take seconds over it, and may drop a request
  // made while the last activation was still under way.
  const auto inFront = [](HWND window) {
    return WaitUntil(
        [window] {
          MSG msg;
          while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
          if (GetForegroundWindow() == window) return true;
          SetForegroundWindow(window);
          return false;
        },
        20000, 100);
  };
  EXPECT_TRUE(inFront(other)) << "the other window did not come to the front";
  EXPECT_TRUE(inFront(run.report)) << "the report did not come to the front again";
  DestroyWindow(other);
  const DWORD pid = run.program.Id();
  EXPECT_FALSE(WaitUntil([&] { return FindMessageBox(pid) != nullptr; }, 2500)) << "a second run showed a message";
  const ReportView after = ReadReport(run.report);
  EXPECT_EQ(after.progress, before.progress);
  for (const auto& [id, control] : before.controls) {
    EXPECT_EQ(after.Get(id).text, control.text) << id;
    EXPECT_EQ(after.Get(id).visible, control.visible) << id;
  }
  Quit(run);
}

TEST(AdvisorVista, ExcellentThenGoodAfterTheUpgradeAdvice) {
  AdvisorRun run = RunScenario({"vista", "Windows Vista", kAllGood}, "report-vista");
  if (run.report) Quit(run);
}

TEST(AdvisorXpTwoSettingsOff, SettingsMessageAndVistaAdvice) {
  Settings settings;
  settings.cluster = Setting::Absent;
  settings.bootDefrag = Setting::Off;
  AdvisorRun run = RunScenario({"winxp", "Windows XP", settings}, "report-xp");
  if (run.report) Quit(run);
}

TEST(AdvisorSevenThreeSettingsOff, TheBlockIsClearedAndNoSettingsMessage) {
  Settings settings;
  settings.cluster = Setting::Off;
  settings.ntfs = Setting::Absent;
  settings.autorun = Setting::Off;
  AdvisorRun run = RunScenario({"win7", "Windows 7", settings}, "report-seven-settings-off");
  if (run.report) Quit(run);
}

TEST(AdvisorUnknownOs, WarningMarkAndOneProblem) {
  AdvisorRun run = RunScenario({"win10", "НЕИЗВЕСТНАЯ ОС", kAllGood}, "report-unknown");
  if (run.report) Quit(run);
}

TEST(AdvisorAutorunFile, WarnsAndKeepsTheVerdict) {
  AdvisorRun run = RunScenario({"win7", "Windows 7", kAllGood, AutorunEntry::File}, "report-autorun-file");
  if (run.report) Quit(run);
}

TEST(AdvisorAutorunFolder, IsNoAutorunFile) {
  AdvisorRun run = RunScenario({"win7", "Windows 7", kAllGood, AutorunEntry::Folder}, "report-autorun-folder");
  if (run.report) Quit(run);
}

TEST(AdvisorWrongType, ErrorBoxEndsTheRunAndTheProgramStaysUp) {
  Settings settings;
  settings.autorun = Setting::WrongType;
  AdvisorRun run = RunScenario({"win7", "Windows 7", settings}, "report-wrong-type", true);
  if (!run.report) return;
  ASSERT_FALSE(run.messages.empty());
  const SeenMessage& error = run.messages.back();
  EXPECT_EQ(error.text, "Invalid data type for 'NoDriveTypeAutoRun'.");
  // No title is set: the application's title is the program file's name, Advisor.exe.
  EXPECT_EQ(error.caption, "Advisor");
  EXPECT_EQ(error.progress, 0);
  EXPECT_EQ(run.messages.size(), 1u) << "a message before or after the error box";
  Quit(run);
}

// These two need a display of their own size, which scripts/windows-tests.sh gives them.
TEST(AdvisorTallScreen, TooHighResolutionLink) {
  const platform::ScreenSize screen = platform::Win32SystemInfo().PrimaryScreenSize();
  ASSERT_TRUE(screen.width > 1024 && screen.height > 1280) << screen.width << "x" << screen.height;
  AdvisorRun run = RunScenario({"win7", "Windows 7", kAllGood}, "report-tall-screen");
  if (run.report) Quit(run);
}

TEST(AdvisorNarrowScreen, NonStandardResolutionLink) {
  const platform::ScreenSize screen = platform::Win32SystemInfo().PrimaryScreenSize();
  ASSERT_TRUE(screen.width < 768 && screen.height > 1024) << screen.width << "x" << screen.height;
  AdvisorRun run = RunScenario({"win7", "Windows 7", kAllGood}, "report-narrow-screen");
  if (run.report) Quit(run);
}

}  // namespace
}  // namespace wintest
