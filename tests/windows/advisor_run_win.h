#pragma once

// Whole runs of the advisor as the end-to-end scenarios need them: the prefix
// made to answer a Windows version and to hold the four settings, the program
// taken from its welcome window to the end of its assessment with every message
// answered, and the report read as the user sees it.

#include <map>
#include <string>
#include <vector>

#include "tests/windows/advisor_program_win.h"
#include "tests/windows/harness_win.h"

namespace wintest {

// Makes Wine answer `version` ("win7", "vista", "winxp", "win10" ...) to the
// advisor alone; true on success.
bool SetAdvisorWindowsVersion(const std::string& version);

// One registry value to plant: its data with its type, or absent.
struct SeededValue {
  HKEY root;
  std::string key;
  std::string name;
  DWORD type = REG_NONE;  // REG_NONE: no such value
  std::string data;       // raw bytes as the value holds them
};
SeededValue DwordValue(HKEY root, const std::string& key, const std::string& name, DWORD value);
SeededValue StringValue(HKEY root, const std::string& key, const std::string& name, const std::string& text);

// Writes the value (creating its key) or deletes it; true on success.
bool Plant(const SeededValue& value);

// One message box as the user saw it, with the progress bar behind it.
struct SeenMessage {
  std::string caption;
  std::string text;
  bool ownedByReport = false;
  int buttons = 0;         // push buttons in the box
  std::string buttonText;  // the first one's
  int progress = -1;
};

// What the user sees of one report control.
struct ControlView {
  std::string text;
  bool visible = false;
};

// The kind of mark the user sees on a row, as far as a screen pixel tells it.
enum class MarkColour { None, Green, Red, Orange, Other };
const char* ToString(MarkColour colour);

// A started advisor taken to its report window.
struct AdvisorRun {
  Program program;
  HWND welcome = nullptr;
  HWND report = nullptr;
  std::vector<SeenMessage> messages;  // in order
  bool finished = false;              // the last step (the user name) was reached
  std::string problem;                // what went wrong on the way, if anything
};

// Starts the advisor, presses "Далее" in its welcome window, answers every
// message with its OK button until the assessment has ended (the user row is
// filled and no message follows) or nothing has happened for `quietMs`.
AdvisorRun RunAdvisor(unsigned quietMs = 6000);

// Every control of the report window with an id, and the progress position.
struct ReportView {
  std::map<int, ControlView> controls;
  int progress = -1;
  const ControlView& Get(int id) const;
};
ReportView ReadReport(HWND report);

// The colour of the mark control `id` on screen (the report must be in front
// and uncovered): sampled left and right of the mark's centre, where all three
// pictures show their disc.
MarkColour ColourOnScreen(HWND report, int id);

// The peak working set of the process `pid` in bytes; 0 when it cannot be read.
std::size_t PeakWorkingSet(DWORD pid);

// A message box as the user sees it.
SeenMessage ReadMessage(HWND box, HWND report);

}  // namespace wintest
