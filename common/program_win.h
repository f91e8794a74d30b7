#pragma once

#include <functional>
#include <memory>

#include "platform/dialogs.h"
#include "platform/forms/layout.h"
#include "platform/win32/application_win.h"

namespace common {

// What a program tells the shared start-up about itself.
struct ProgramInfo {
  const char* title = nullptr;  // the application title; nullptr: the program file's name
  int iconResource = 0;         // the main icon, for the application and every form
  platform::TaskbarButton taskbarButton = platform::TaskbarButton::Kept;
  const forms::FormLayout* splash = nullptr;  // the splash window `TForm2`
  unsigned splashIntervalMs = 1000;
};

// What every program's windows are made with; it outlives them. The file
// system, the registry and the rest each program makes for itself, as only
// it knows how much of them it needs: the advisor, which changes nothing,
// links no call that writes.
struct ProgramContext {
  platform::Win32Application& application;
  platform::Dialogs& dialogs;
};

// The windows a program makes after its splash. They are destroyed when the
// message loop has ended, before the platform objects they were made with.
class ProgramWindows {
 public:
  virtual ~ProgramWindows() = default;
  // Runs the windows' creation handlers, once the splash knows the windows: a
  // message box of a handler may outlast the splash, whose tick then shows them.
  virtual void Create() {}
  // The splash's tick: shows the window that takes over from the splash, in front.
  virtual void ShowAfterSplash() = 0;
};

using MakeProgramWindows = std::function<std::unique_ptr<ProgramWindows>(ProgramContext&)>;

// A program from start to end, on this thread: a single-threaded COM apartment,
// the common controls, the application object with its error box and title,
// the splash window (made hidden, its timer running), then the program's own
// windows made by `makeWindows` and their Create, then the message loop, which
// shows the splash first. Returns the exit code once the loop has ended and everything is gone.
int RunProgram(HINSTANCE instance, const ProgramInfo& info, const MakeProgramWindows& makeWindows);

// A program that shows no window of its own (its message boxes aside), on
// this thread: the same apartment, controls and application object as
// RunProgram, then `run`, whose result is the exit code. The splash is not made.
int RunWithoutWindows(HINSTANCE instance, const ProgramInfo& info, const std::function<int(ProgramContext&)>& run);

}  // namespace common
