#pragma once

// The advisor as an outside program sees it: starting it, going on from the
// welcome window, answering the assessment's messages and reading its report.

#include <string>
#include <vector>

#include "tests/windows/harness_win.h"

namespace wintest {

constexpr char kWelcomeClass[] = "TForm1";
constexpr char kReportClass[] = "TForm4";
constexpr char kAdvisorSplashClass[] = "TForm2";

// Advisor.exe beside the test program.
std::string AdvisorExe();

// A started advisor; `welcome` is null when the welcome window did not show.
struct Advisor {
  Program program;
  HWND welcome = nullptr;
  HWND report = nullptr;  // made hidden at start-up
};

Advisor StartAdvisor(unsigned timeoutMs = 30000);

// One modal message as the user saw it.
struct Message {
  std::string caption;
  std::string text;
};

// Presses "Далее" without waiting for its handler, which runs the assessment.
bool PressNext(const Advisor& advisor);

// Answers every message of the run with OK, in order, until the summary box
// no longer reads "Идет анализ" and no message has come for `quietMs`, or
// until `timeoutMs`; the messages seen, in order.
std::vector<Message> AnswerTheRun(const Advisor& advisor, unsigned timeoutMs = 60000, unsigned quietMs = 1500);

// The visible message box of the program, waited for up to `timeoutMs`; null when none came.
HWND WaitForMessageBox(const Advisor& advisor, unsigned timeoutMs);

// Closes a message box with its OK button.
void AnswerOk(HWND box);

// One control of a window: its text, visibility and place in the window's client area.
struct Seen {
  std::string text;
  bool visible = false;
  Rect rect = {};
};
Seen Look(HWND window, int id);

// Clicks the left mouse button at (x, y) of `window`'s client area on the
// child window that takes the mouse there; false when no shown child is there.
bool ClickAt(HWND window, int x, int y);

// The text of the pop-up that the advice link named `link` opens.
std::string AdvicePopUpText(const char* link);

}  // namespace wintest
