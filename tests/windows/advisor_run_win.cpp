/*
 * Plants registry values for a scenario, drives one advisor process through its assessment, and
 * reads its windows and screen pixels back into plain structs. RunAdvisor posts the first click,
 * then polls for message boxes, recording each through ReadMessage before answering it. Failures
 * along the way come back as text in the run's `problem`, together with whatever had been
 * collected by then. Registry values have to be planted before the run starts, because the
 * assessment reads them as it goes.
 */
#include "tests/windows/advisor_run_win.h"

#include "advisor/report_window.h"
#include "advisor/welcome_window.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/scan_run_win.h"

// After <windows.h>, whose types it uses.
#include <psapi.h>

namespace wintest {

using advisor::ReportWindow;
using advisor::WelcomeWindow;

bool SetAdvisorWindowsVersion(const std::string& version) {
  return Plant(StringValue(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Advisor.exe", "Version", version));
}

SeededValue DwordValue(HKEY root, const std::string& key, const std::string& name, DWORD value) {
  // The length is given explicitly so that zero bytes survive: 200 is stored as C8 00 00 00, four
  // bytes.
  return {root, key, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}

SeededValue StringValue(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
  // The terminating NUL counts as data: "Y" is two bytes here and four once Plant has widened it.
  return {root, key, name, REG_SZ, text + '\0'};
}

bool Plant(const SeededValue& value) {
  HKEY opened = nullptr;
  // Runs for deletions too, so a missing key is created even when the value is meant to be absent.
  if (RegCreateKeyExW(value.root, platform::Wide(value.key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  platform::UniqueKey key(opened);
  const std::wstring name = platform::Wide(value.name);
  if (value.type == REG_NONE) {
    const LONG result = RegDeleteValueW(key.get(), name.c_str());
    // A value that was not there is already in the wanted state.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
  }
  // Text values are stored as the W entry points store them, each byte its
  // character, NULs included; other data as it is.
  const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
  // Has to outlive the RegSetValueExW call, since `data` points into it for text types.
  const std::wstring wide = text ? platform::Wide(value.data) : std::wstring();
  const BYTE* data =
      text ? reinterpret_cast<const BYTE*>(wide.data()) : reinterpret_cast<const BYTE*>(value.data.data());
  const DWORD size = static_cast<DWORD>(text ? wide.size() * sizeof(wchar_t) : value.data.size());
  return RegSetValueExW(key.get(), name.c_str(), 0, value.type, data, size) == ERROR_SUCCESS;
}

const char* ToString(MarkColour colour) {
  switch (colour) {
    case MarkColour::None: return "no mark";
    case MarkColour::Green: return "green";
    case MarkColour::Red: return "red";
    case MarkColour::Orange: return "orange";
    case MarkColour::Other: break;
  }
  return "neither green, red nor orange";
}

namespace {

BOOL CALLBACK CountButtons(HWND child, LPARAM param) {
  auto* seen = reinterpret_cast<SeenMessage*>(param);
  if (_stricmp(ClassName(child).c_str(), "Button") != 0 || !IsWindowVisible(child)) return TRUE;
  // The post-increment lets only the first visible button supply the text; later ones just raise
  // the count.
  if (seen->buttons++ == 0) seen->buttonText = Text(child);
  return TRUE;
}

// Posted, not sent: the click runs the whole assessment inside the handler,
// with its modal messages, and would hold the sender until the run ends.
bool PostClick(HWND parent, int id) {
  HWND button = FindChild(parent, id);
  return button && PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

MarkColour Classify(COLORREF pixel) {
  if (pixel == CLR_INVALID) return MarkColour::Other;
  const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
  // Green needs a lead of more than 40 over both other channels: (40, 160, 60) passes. Red and
  // orange are told apart by the green channel at 110, so (220, 60, 50) is Red and (240, 150, 40)
  // is Orange.
  if (g > r + 40 && g > b + 40) return MarkColour::Green;
  if (r > 180 && g < 110 && b < 110) return MarkColour::Red;
  if (r > 200 && g >= 110 && g < 200 && b < 90) return MarkColour::Orange;
  return MarkColour::Other;
}

}  // namespace

SeenMessage ReadMessage(HWND box, HWND report) {
  SeenMessage seen;
  seen.caption = Text(box);
  seen.text = MessageBoxText(box);
  // The null check keeps a missing report from matching a box that has no owner.
  seen.ownedByReport = report && Owner(box) == report;
  EnumChildWindows(box, CountButtons, reinterpret_cast<LPARAM>(&seen));
  if (report) {
    if (HWND bar = FindChild(report, ReportWindow::kProgressBar1)) seen.progress = ProgressPosition(bar);
  }
  return seen;
}

std::size_t PeakWorkingSet(DWORD pid) {
  platform::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!process || !GetProcessMemoryInfo(process.get(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

const ControlView& ReportView::Get(int id) const {
  return EntryOrEmpty(controls, id);
}

ReportView ReadReport(HWND report) {
  ReportView view;
  // Relies on the control ids lying between these two; an id outside the range is not read, and
  // gaps are skipped.
  for (int id = ReportWindow::kImage10; id <= ReportWindow::kButton2; ++id) {
    HWND child = FindChild(report, id);
    if (!child) continue;
    // IsWindowVisible also looks at the parents, so a hidden report makes every control read as
    // hidden.
    view.controls[id] = {Text(child), IsWindowVisible(child) != 0};
  }
  if (HWND bar = FindChild(report, ReportWindow::kProgressBar1)) view.progress = ProgressPosition(bar);
  return view;
}

MarkColour ColourOnScreen(HWND report, int id) {
  HWND mark = FindChild(report, id);
  if (!mark) return MarkColour::None;
  const Rect at = ScreenRect(mark);
  HDC screen = GetDC(nullptr);
  // Either side of the symbol, in the mark as drawn at the screen's DPI.
  const MarkColour left = Classify(GetPixel(screen, at.left + AtDpi(4), at.top + AtDpi(12)));
  const MarkColour right = Classify(GetPixel(screen, at.left + AtDpi(19), at.top + AtDpi(12)));
  ReleaseDC(nullptr, screen);
  // Both samples must agree; green on one side and red on the other gives Other.
  return left == right ? left : MarkColour::Other;
}

AdvisorRun RunAdvisor(unsigned quietMs) {
  AdvisorRun run;
  run.program = Program::Start(AdvisorExe());
  if (!run.program.Started()) {
    run.problem = "cannot start " + AdvisorExe();
    return run;
  }
  const DWORD pid = run.program.Id();
  run.welcome = WaitForTopLevel(pid, kWelcomeClass, true, 30000);
  if (!run.welcome) {
    run.problem = "no welcome window";
    return run;
  }
  if (!PostClick(run.welcome, WelcomeWindow::kButton1)) {
    run.problem = "cannot press \"Далее\"";
    return run;
  }
  run.report = WaitForTopLevel(pid, kReportClass, true, 10000);
  if (!run.report) {
    run.problem = "\"Далее\" showed no report window";
    return run;
  }
  HWND user = FindChild(run.report, ReportWindow::kLabel26);
  // The user row holds this placeholder until the last step, so any other text marks the end.
  const std::string noData = "Нет данных";
  for (;;) {
    HWND box = nullptr;
    // Once the user row is filled the run is over; a little more quiet then
    // shows that nothing else follows.
    const bool reachedEnd = WaitUntil(
        [&] {
          box = FindMessageBox(pid);
          return box != nullptr || (user && Text(user) != noData) || !run.program.Running();
        },
        quietMs, 20);
    // Checked before `box` is used, because a box handle means nothing once its process has ended.
    if (!run.program.Running()) {
      run.problem = "the advisor ended during its run";
      return run;
    }
    if (!box && user && Text(user) != noData) {
      run.finished = true;
      // A late box sends the loop round again to be recorded and answered; `finished` stays true.
      if (WaitUntil([&] { return (box = FindMessageBox(pid)) != nullptr; }, 800, 20)) continue;
      return run;
    }
    // A run halted by an error box leaves here once that box is answered: `finished` is false and
    // `problem` empty.
    if (!reachedEnd) return run;  // quiet for quietMs without reaching the end
    // Let the box fill in its text before it is read.
    Sleep(50);
    run.messages.push_back(ReadMessage(box, run.report));
    AnswerOk(box);
    // Without this wait the next turn could find the same box and record it twice.
    if (!WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000)) {
      run.problem = "the message \"" + run.messages.back().text + "\" did not close on OK";
      return run;
    }
    // Bounds a run that keeps producing boxes: the 21st is still recorded and answered, then the
    // loop stops.
    if (run.messages.size() > 20) {
      run.problem = "more than 20 messages";
      return run;
    }
  }
}

}  // namespace wintest
