#pragma once

// The cleaner's windows as an outside program sees them: how to start it and
// wait for its main window, what its controls show, and which combinations of
// status texts and states its scans may leave on screen.

#include <map>
#include <string>
#include <vector>

#include "autoclean/main_window.h"
#include "tests/windows/harness_win.h"

namespace wintest {

constexpr char kMainWindowClass[] = "TForm1";
constexpr char kSplashClass[] = "TForm2";

// autoclean.exe beside the test program.
std::string CleanerExe();

// A started cleaner whose main window has been shown and whose splash is gone.
struct Cleaner {
  Program program;
  HWND main = nullptr;
};

// Starts the cleaner (`exe`) and waits for its main window; `main` stays null
// when it did not appear within `timeoutMs`.
Cleaner StartCleaner(const std::vector<EnvChange>& env = {},
                     unsigned timeoutMs = 30000,
                     const std::string& exe = CleanerExe());

// One control of the main window at one moment.
struct ControlState {
  HWND window = nullptr;
  std::string text;
  bool visible = false;
  bool enabled = false;
  Rect rect = {};
  bool operator==(const ControlState& o) const {
    return window == o.window && text == o.text && visible == o.visible && enabled == o.enabled && rect == o.rect;
  }
};

struct MainWindowState {
  std::map<int, ControlState> controls;  // by control id; absent when no such child exists
  int progress = -1;

  const ControlState& Get(int id) const;
  bool operator==(const MainWindowState& o) const { return controls == o.controls && progress == o.progress; }
};

MainWindowState ReadMainWindow(HWND main);

// The status line's caption and the progress position at each step the scans
// report, in order. A scan that has finished shows its closing texts and
// pictures and enables the fix button; before that the searching ones stand.
struct ScanStep {
  const char* panel;
  int progress;
  bool finished;
};
extern const std::vector<ScanStep> kScanSteps;

extern const char kSearchingAdvice[];  // Label5 while searching
extern const char kFinishedAdvice[];   // Label5 once the registry scan is over

// Empty when `state` shows one of kScanSteps consistently, else what is off.
std::string ScanStepMismatch(const MainWindowState& state);

// Reads the main window until two reads in a row agree and show a consistent
// scan step, or until `timeoutMs` pass; `problem` then says what was off.
MainWindowState ReadSettledState(HWND main, unsigned timeoutMs, std::string* problem);

// The number text the cleaner shows for `kibibytes` whole KiB of files: two
// decimals of the megabytes with the user's decimal separator, then " Мб".
std::string MegabytesText(long long kibibytes);

}  // namespace wintest
