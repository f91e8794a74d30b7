#pragma once

// Whole runs of the cleaner as the end-to-end scenarios need them: waiting for
// the registry scan to end, a run that only reads the counts and leaves, the
// fix button pressed and its closing message answered, the message boxes of
// the process, and signs of a crash.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/windows/cleaner_windows_win.h"

namespace wintest {

// The longest the registry scan of a test prefix may take.
constexpr unsigned kScanTimeoutMs = 90000;

// Waits until the fix button is enabled, the scan's last step.
bool WaitForScanEnd(HWND main, unsigned timeoutMs = kScanTimeoutMs);

// The number a count label shows, or -1 when it shows no number.
int CountIn(const std::string& text);

// What one run of the cleaner counted once its registry scan was over.
struct Counts {
  int registry = -1;      // Label1
  int shortcuts = -1;     // Label9
  std::string megabytes;  // Label2
};

// Starts the cleaner (`exe`), waits for the end of its scan, reads the counts
// and presses "Выход"; nullopt when any of that failed (`problem` says what).
std::optional<Counts> CountWithoutFixing(std::string* problem, const std::string& exe = CleanerExe());

// What pressing the fix button came to.
struct FixOutcome {
  std::string message;            // the closing message's text
  std::optional<DWORD> exitCode;  // nullopt when the cleaner still ran 5 s after OK
};

// Presses the fix button of `cleaner`, whose scan is over, runs `meanwhile`
// (when given) while the command works, waits up to `timeoutMs` for the
// closing message (or for the cleaner to end), reads it, presses OK and gives
// the cleaner 5 s to end. Empty when the message came and was answered, else
// what failed (`meanwhile` may say it, and the rest is then not done).
std::string PressFix(const Cleaner& cleaner,
                     FixOutcome& outcome,
                     unsigned timeoutMs,
                     const std::function<std::string()>& meanwhile = {});

// The visible message box of `pid`, or nullptr.
HWND FindMessageBox(DWORD pid);

// The message text of a message box: its static controls that carry text.
std::string MessageBoxText(HWND box);

// Titles of visible windows of any process that report a crash (the
// debugger's "Program Error" box), and the debugger's process if it runs.
std::vector<std::string> CrashSigns();

}  // namespace wintest
