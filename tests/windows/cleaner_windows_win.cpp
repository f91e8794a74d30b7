#include "tests/windows/cleaner_windows_win.h"

#include <cctype>
#include <cwchar>

namespace wintest {

using namespace autoclean;

std::string CleanerExe() {
  return ExeFolder() + "autoclean.exe";
}

Cleaner StartCleaner(const std::vector<EnvChange>& env, unsigned timeoutMs, const std::string& exe) {
  Cleaner cleaner;
  cleaner.program = Program::Start(exe, env);
  if (!cleaner.program.Started()) return cleaner;
  cleaner.main = WaitForTopLevel(cleaner.program.Id(), kMainWindowClass, true, timeoutMs);
  if (cleaner.main) {
    const DWORD pid = cleaner.program.Id();
    WaitUntil([&] { return FindTopLevel(pid, kSplashClass) == nullptr; }, 3000);
  }
  return cleaner;
}

const ControlState& MainWindowState::Get(int id) const {
  return EntryOrEmpty(controls, id);
}

MainWindowState ReadMainWindow(HWND main) {
  MainWindowState state;
  for (int id = kIdImage3; id <= kIdButton2; ++id) {
    HWND child = FindChild(main, id);
    if (!child) continue;
    ControlState& control = state.controls[id];
    control.window = child;
    control.text = Text(child);
    control.visible = IsWindowVisible(child) != 0;
    control.enabled = IsWindowEnabled(child) != 0;
    control.rect = RectInClientOf(child, main);
  }
  if (HWND bar = FindChild(main, kIdProgressBar1)) state.progress = ProgressPosition(bar);
  return state;
}

const char kSearchingAdvice[] = "Программа ищет ошибки, это может занять продолжительное время, будьте терпеливы...";
const char kFinishedAdvice[] = "Поиск завершен, нажмите кнопку \"Устранить проблемы\"";

const std::vector<ScanStep> kScanSteps = {
    {"Поиск временных файлов. Подождите...", 20, false},
    {"Поиск неверных расширений. Подождите...", 20, false},
    {"Поиск ошибок в реестре. Подождите...", 55, false},
    {"Поиск неверных ссылок на файлы. Подождите...", 80, false},
    {"Анализ реестра завершен.", 100, true},
};

namespace {

bool IsDecimal(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::string ScanStepMismatch(const MainWindowState& state) {
  const std::string& panel = state.Get(kIdPanel1).text;
  const ScanStep* step = nullptr;
  for (const ScanStep& s : kScanSteps) {
    if (panel == s.panel) step = &s;
  }
  if (!step) return "Panel1 shows \"" + panel + "\", which is no step of the scans";
  std::string problem;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problem += (problem.empty() ? "" : "; ") + what;
  };
  expect(state.progress == step->progress,
         "ProgressBar1 at " + std::to_string(state.progress) + ", expected " + std::to_string(step->progress));
  const ControlState& label5 = state.Get(kIdLabel5);
  expect(label5.text == (step->finished ? kFinishedAdvice : kSearchingAdvice), "Label5 \"" + label5.text + "\"");
  const bool image1 = state.Get(kIdImage1).visible, image2 = state.Get(kIdImage2).visible;
  const bool button2 = state.Get(kIdButton2).enabled;
  expect(image1 == !step->finished, std::string("Image1 ") + (image1 ? "visible" : "hidden"));
  expect(image2 == step->finished, std::string("Image2 ") + (image2 ? "visible" : "hidden"));
  expect(button2 == step->finished, std::string("Button2 ") + (button2 ? "enabled" : "disabled"));
  const std::string& label1 = state.Get(kIdLabel1).text;
  expect(IsDecimal(label1), "Label1 \"" + label1 + "\" is not a count");
  return problem.empty() ? problem : "with Panel1 \"" + panel + "\": " + problem;
}

MainWindowState ReadSettledState(HWND main, unsigned timeoutMs, std::string* problem) {
  MainWindowState previous = ReadMainWindow(main);
  MainWindowState current = previous;
  WaitUntil(
      [&] {
        current = ReadMainWindow(main);
        const bool settled = current == previous && ScanStepMismatch(current).empty();
        previous = current;
        return settled;
      },
      timeoutMs, 50);
  *problem = ScanStepMismatch(current);
  return current;
}

std::string MegabytesText(long long kibibytes) {
  wchar_t wideSeparator[8] = L".";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, wideSeparator, 8);
  const std::string separator = Readable(wideSeparator, std::wcslen(wideSeparator));
  // Hundredths of kibibytes / 1024, rounded half up; the seeded sizes avoid ties.
  const long long hundredths = (kibibytes * 100 * 2 + 1024) / 2048;
  std::string cents = std::to_string(hundredths % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return std::to_string(hundredths / 100) + separator + cents + " Мб";
}

}  // namespace wintest
