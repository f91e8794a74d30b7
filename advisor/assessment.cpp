#include "advisor/assessment.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "advisor/probes.h"

namespace advisor {
namespace {

const char kYourOs[] = "Ваша операционная система ";
constexpr std::uint64_t kOneGiB = 1073741824;
// Total memory in KiB below which the two memory warnings are given: 126 and 511 MiB.
constexpr std::uint64_t kLowestMemoryKiB = 129024;
constexpr std::uint64_t kLowMemoryKiB = 523264;
constexpr float kLowestClockMhz = 1300.0f;
constexpr float kLowClockMhz = 1580.0f;

// The decimal digits of a measurement cut towards zero. The probe gives at most
// 2^32 / 500000; anything outside a count's range shows as 0.
std::string WholeDigits(double mhz) {
  if (!(mhz > -1.0 && mhz < 1e15)) return "0";
  return std::to_string(static_cast<long long>(std::trunc(mhz)));
}

// Older versions: a message, one problem point and the "old OS" advice link.
void OutdatedOs(const Assessment& run, const std::string& text) {
  run.dialogs.ShowInformation(text);
  ++run.tallies.ProblemScore;
  run.window.Label15.SetVisible(true);
}

// Versions the advisor cannot judge: a message, one problem point, the warning mark.
void DoubtfulOs(const Assessment& run, const std::string& text) {
  run.dialogs.ShowInformation(text);
  ++run.tallies.ProblemScore;
  run.window.Image15.SetVisible(true);
}

struct Maker {
  const char* vendor;
  const char* name;
};

constexpr Maker kMakers[] = {
    {"GenuineIntel", "Intel Corporation"}, {"AuthenticAMD", "AMD Corporation"}, {"CyrixInstead", "Cyrix"},
    {"NexGenDriven", "Nex Gen"},           {"CentaurHauls", "Centaur now via"}, {"SiS SiS SiS", "SiS"},
};

}  // namespace

std::string AssessOperatingSystem(const Assessment& run) {
  const std::string name = run.machine.OsName();
  const std::optional<OsKind> kind = OsKindNamed(name);
  ReportWindow& w = run.window;
  w.Label3.SetText(name);
  if (kind == kWindows7) {
    run.dialogs.ShowInformation(kYourOs + name + "! Новая, но , возможно, не финальная версия!");
    w.Image6.SetVisible(false);
    ++run.tallies.PowerPlanSigns;
  } else if (kind == kWindowsVista) {
    run.dialogs.ShowInformation(kYourOs + name + " не является последней!");
    w.Image6.SetVisible(false);
    ++run.tallies.PowerPlanSigns;
  } else if (kind == kWindows2000 || kind == kWindowsMe || kind == kWindows98 || kind == kWindows95) {
    OutdatedOs(run, kYourOs + name + " устарела! Вам рекомендуется обновить ОС.");
  } else if (kind == kWindowsNt4 || kind == kWindowsNt3) {
    OutdatedOs(run, kYourOs + name + " сильно устарела! Вам рекомендуется обновить ОС.");
  } else if (kind == kWindowsXp64) {
    DoubtfulOs(run,
               "Ваша операционная система Windows XP64 или Server 2003! Если вы не сервер сети, рекомендуется "
               "обновить ОС.");
  } else if (kind == kUnknownOs) {
    DoubtfulOs(run, "Ваша операционная система не известна на момент написания программы!");
  }
  return name;
}

// Each test takes a measurement of its own, so the shown clock and the tested
// ones may differ slightly.
void AssessProcessorClock(const Assessment& run) {
  ReportWindow& w = run.window;
  w.Label1.SetText(WholeDigits(run.machine.MeasureCpuMhz()) + " MHz");
  w.Image2.SetVisible(false);
  if (run.machine.MeasureCpuMhz() < kLowestClockMhz) {
    w.ProgressBar1.SetPosition(66);
    w.Image2.SetVisible(true);
    w.Label16.SetVisible(true);
    run.dialogs.ShowAlert("Внимание процессор Вашего компьютера имеет КРАЙНЕ низкую частоту! Необходимо обновить его!");
    ++run.tallies.PowerPlanSigns;
    ++run.tallies.ProblemScore;
    return;
  }
  if (run.machine.MeasureCpuMhz() < kLowClockMhz) {
    w.ProgressBar1.SetPosition(66);
    run.dialogs.ShowWarning(
        "Внимание, процессор Вашего компьютера имеет низкую частоту! Система будет работать медленно!");
    ++run.tallies.ProblemScore;
    run.tallies.WeakHardwarePoints += 2;
    w.Label16.SetVisible(true);
    w.Image16.SetVisible(true);
  }
}

void AssessVideoAdapter(const Assessment& run) {
  const std::optional<std::string> device = run.machine.FirstDisplayDevice();
  if (!device) return;
  // The record holds 128 characters of device string.
  run.window.Label10.SetText(device->substr(0, std::min<std::size_t>(device->find('\0'), 128)));
  run.window.Image13.SetVisible(false);
}

void AssessSse2(const Assessment& run) {
  if (run.machine.HasSse2()) {
    run.window.Image21.SetVisible(false);
    return;
  }
  ++run.tallies.ProblemScore;
  run.window.Label19.SetVisible(true);
}

std::uint64_t AssessMemory(const Assessment& run) {
  ReportWindow& w = run.window;
  const std::uint64_t total = run.machine.TotalPhysicalMemory();
  w.ProgressBar1.SetPosition(80);
  w.Image5.SetVisible(false);
  if (total > kOneGiB) {
    w.Label2.SetText(std::to_string(total / 1048576) + " Мб");
    return total;
  }
  const std::uint64_t kib = total / 1024;
  w.Label2.SetText(std::to_string(kib) + " Кб");
  if (kib < kLowestMemoryKiB) {
    run.dialogs.ShowWarning(
        "Внимание на Вашем компьютере установлено менее 128 мб RAM. Это крайне плохо сказывается на работе системы!");
    run.tallies.ProblemScore += 2;
    w.Image14.SetVisible(true);
    w.Label17.SetVisible(true);
    run.tallies.WeakHardwarePoints += 2;
  } else if (kib < kLowMemoryKiB) {
    run.dialogs.ShowWarning(
        "Внимание на Вашем компьютере установлено менее 512 мб RAM. Это может явиться причиной замедления работы "
        "системы!");
    ++run.tallies.ProblemScore;
    w.Image5.SetVisible(true);
    w.Label17.SetVisible(true);
    run.tallies.WeakHardwarePoints += 2;
  }
  return total;
}

void AdviseOsUpgrade(const Assessment& run, const std::string& osName, std::uint64_t totalMemory) {
  const std::optional<OsKind> kind = OsKindNamed(osName);
  ReportWindow& w = run.window;
  if (kind == kWindowsXp) {
    if (run.tallies.WeakHardwarePoints > 1) {
      ++run.tallies.ProblemScore;
      w.Image3.SetVisible(true);
      w.Image6.SetVisible(false);
    } else {
      run.dialogs.ShowInformation(kYourOs + osName + "! Вам рекомендуется подумать об установке Windows Vista!");
      w.Image15.SetVisible(true);
      w.Label18.SetVisible(true);
    }
  } else if (kind == kWindowsVista) {
    if (totalMemory <= kOneGiB) {
      run.dialogs.ShowInformation(kYourOs + osName + "! Вам рекомендуется подумать об установке Windows Seven!");
      w.Image15.SetVisible(true);
      w.Label41.SetVisible(true);
    } else {
      ++run.tallies.ProblemScore;
      w.Image3.SetVisible(true);
      w.Image6.SetVisible(false);
    }
  }
}

// The good mark lies on top and at least one rule shows it, so a finding shows
// only through its advice link.
void AssessScreenResolution(const Assessment& run) {
  ReportWindow& w = run.window;
  const platform::ScreenSize screen = run.machine.PrimaryScreenSize();
  w.Label21.SetText(std::to_string(screen.height));
  w.Label22.SetText(std::to_string(screen.width));
  if (screen.width > 1024 && screen.height > 1280) {
    w.Image18.SetVisible(true);
    w.Label20.SetVisible(true);
  } else {
    w.Image19.SetVisible(true);
  }
  if (screen.width < 768 && screen.height > 1024) {
    w.Image18.SetVisible(true);
    w.Label28.SetVisible(true);
  } else {
    w.Image19.SetVisible(true);
  }
}

void AssessProcessorVendor(const Assessment& run) {
  const std::array<char, 12> bytes = run.machine.CpuVendorId();
  const std::string vendor(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
  for (const Maker& maker : kMakers) {
    if (vendor != maker.vendor) continue;
    run.window.Label12.SetText(maker.name);
    run.window.Image23.SetVisible(false);
    if (vendor == "AuthenticAMD" && !run.machine.HasExtendedBit31()) run.window.Label25.SetVisible(true);
    return;
  }
}

void AssessCoreCount(const Assessment& run) {
  const unsigned count = run.machine.ProcessorCount();
  if (count > 1) {
    run.window.Label24.SetText(std::to_string(count) + " ядра");
    return;
  }
  run.dialogs.ShowInformation(
      "Процессор имеет 1 ядро, попробуйте установить новый процессор с большим количеством ядер, это поможет повысить "
      "быстродействие компьютера!");
  run.window.Image16.SetVisible(true);
}

void ShowUserName(const Assessment& run) {
  run.window.Label26.SetText(run.machine.LoginName());
}

void ShowVerdict(const Assessment& run, Verdict verdict) {
  ReportWindow& w = run.window;
  forms::Control* mark = &w.Image8;
  const char* word = nullptr;
  switch (verdict) {
    case Verdict::Excellent:
      run.dialogs.ShowInformation("Ваша система имеет хорошую конфигурацию!");
      mark = &w.Image9;
      word = "Отлично";
      break;
    case Verdict::Good:
      run.dialogs.ShowInformation("Тест пройден частично-успешно. Компьютер нормальный.");
      word = "Хорошо";
      break;
    case Verdict::Fair:
      run.dialogs.ShowInformation("Вам пора задуматься об обновлении пк! Система работает медленно.");
      word = "Удовлетворительно";
      break;
    case Verdict::Poor:
      run.dialogs.ShowWarning("Вам пора задуматься об обновлении пк! Это важно!");
      mark = &w.Image7;
      word = "плохо";
      break;
  }
  for (forms::Control* each : {&w.Image9, &w.Image7, &w.Image8}) each->SetVisible(each == mark);
  w.Label7.SetText(word);
  w.ProgressBar1.SetPosition(100);
}

void RunAssessment(const Assessment& run, SettingsSource& settings) {
  AssessmentTallies& tallies = run.tallies;
  CheckWindowsSettings(run.window, tallies, settings);
  const std::string osName = AssessOperatingSystem(run);
  AssessProcessorClock(run);
  AssessVideoAdapter(run);
  AssessSse2(run);
  const std::uint64_t totalMemory = AssessMemory(run);
  // Decided before the upgrade advice, which may still add a point: the run
  // then shows the excellent message and later the good one.
  if (tallies.ProblemScore == 0) ShowVerdict(run, Verdict::Excellent);
  AdviseOsUpgrade(run, osName, totalMemory);
  if (OsKindNamed(osName) == kWindows7) ClearSettingsBlock(run.window, tallies);
  if (tallies.SettingsProblems > 1) {
    run.dialogs.ShowInformation(
        "Были найдены некоторые проблемы в настройках Windows! Запустите модуль оптимизации, он исправит эти и другие "
        "проблемы!");
  }
  if (tallies.PowerPlanSigns > 1) {
    run.dialogs.ShowInformation(
        "Были найдены некоторые проблемы в настройках Windows! Низкая частота процессора из-за плана "
        "энергосбережения!");
  }
  if (tallies.ProblemScore == 1) ShowVerdict(run, Verdict::Good);
  if (tallies.ProblemScore == 2) ShowVerdict(run, Verdict::Fair);
  if (run.machine.FileExists("C:\\autorun.inf")) {
    run.dialogs.ShowWarning(
        "На Вашем жестком диске обнаружен файл Autorun.inf скорее всего это файл вируса! Рекомендуется скачать и "
        "установить антивирусную программу!!!");
  }
  if (tallies.ProblemScore > 2) ShowVerdict(run, Verdict::Poor);
  AssessScreenResolution(run);
  AssessProcessorVendor(run);
  AssessCoreCount(run);
  ShowUserName(run);
}

void FormActivate(const Assessment& run, const std::function<std::unique_ptr<SettingsSource>()>& makeSettings) {
  if (run.window.assessmentStarted) return;
  run.window.assessmentStarted = true;
  const std::unique_ptr<SettingsSource> settings = makeSettings();
  RunAssessment(run, *settings);
}

}  // namespace advisor
