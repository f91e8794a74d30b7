#include "tests/windows/advisor_program_win.h"

#include "advisor/advice.h"
#include "advisor/report_window.h"
#include "advisor/welcome_window.h"
#include "tests/windows/scan_run_win.h"

namespace wintest {

std::string AdvisorExe() {
  return ExeFolder() + "Advisor.exe";
}

Advisor StartAdvisor(unsigned timeoutMs) {
  Advisor advisor;
  advisor.program = Program::Start(AdvisorExe());
  if (!advisor.program.Started()) return advisor;
  advisor.welcome = WaitForTopLevel(advisor.program.Id(), kWelcomeClass, true, timeoutMs);
  advisor.report = FindTopLevel(advisor.program.Id(), kReportClass);
  return advisor;
}

bool PressNext(const Advisor& advisor) {
  const int id = advisor::WelcomeWindow::kButton1;
  HWND next = FindChild(advisor.welcome, id);
  return next && PostMessageW(advisor.welcome, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(next));
}

HWND WaitForMessageBox(const Advisor& advisor, unsigned timeoutMs) {
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindMessageBox(advisor.program.Id())) != nullptr; }, timeoutMs, 20);
  return box;
}

void AnswerOk(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000, 10);
}

std::vector<Message> AnswerTheRun(const Advisor& advisor, unsigned timeoutMs, unsigned quietMs) {
  std::vector<Message> seen;
  HWND verdict = FindChild(advisor.report, advisor::ReportWindow::kLabel7);
  const std::uint64_t deadline = NowMs() + timeoutMs;
  std::uint64_t quietSince = NowMs();
  while (NowMs() < deadline && advisor.program.Running()) {
    if (HWND box = FindMessageBox(advisor.program.Id())) {
      // The text is there once the box has been laid out.
      WaitUntil([&] { return !MessageBoxText(box).empty(); }, 2000, 10);
      seen.push_back({Text(box), MessageBoxText(box)});
      AnswerOk(box);
      quietSince = NowMs();
      continue;
    }
    if (Text(verdict) != "Идет анализ" && NowMs() - quietSince >= quietMs) break;
    Sleep(20);
  }
  return seen;
}

Seen Look(HWND window, int id) {
  Seen seen;
  HWND control = FindChild(window, id);
  if (!control) return seen;
  seen.text = Text(control);
  seen.visible = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
  seen.rect = RectInClientOf(control, window);
  return seen;
}

bool ClickAt(HWND window, int x, int y) {
  const POINT point = {x, y};
  HWND child = ChildWindowFromPointEx(window, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
  if (!child || child == window) return false;
  POINT inChild = point;
  MapWindowPoints(window, child, &inChild, 1);
  const LPARAM at = MAKELPARAM(inChild.x, inChild.y);
  PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(child, WM_LBUTTONUP, 0, at);
  return true;
}

namespace {

class LastMessage : public platform::Dialogs {
 public:
  void ShowError(const std::string&, const std::string& text) override { last = text; }
  void ShowInformation(const std::string& text) override { last = text; }
  void ShowWarning(const std::string& text) override { last = text; }
  void ShowAlert(const std::string& text) override { last = text; }
  std::string last;
};

}  // namespace

std::string AdvicePopUpText(const char* link) {
  LastMessage message;
  if (const advisor::LinkHandler handler = advisor::LinkHandlerOf(link)) handler(message);
  return message.last;
}

}  // namespace wintest
