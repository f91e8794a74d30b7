#pragma once

#include <memory>

#include "autoclean/findings.h"
#include "autoclean/main_window.h"
#include "autoclean/registry_scan.h"
#include "autoclean/shortcut_scan.h"
#include "autoclean/temp_scan.h"
#include "common/program_win.h"
#include "platform/forms/form_window_win.h"
#include "platform/forms/tray_icon_win.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/win32/application_win.h"
#include "platform/win32/native_view_file_system_win.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/ui_dispatch_win.h"
#include "platform/win32/wow64_view_file_system_win.h"

namespace autoclean {

// The main window `TForm1` on the screen: the model the procedures work on,
// its real window, and the handlers that call the procedures.
class MainForm : public common::ProgramWindows {
 public:
  // Creates the window hidden.
  MainForm(platform::Win32Application& application, platform::Services& services, platform::Registry& registry);
  // Takes the window and the tray icon away at once, then waits for the scan.
  ~MainForm() override;
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // Runs the start-up sequence (FormCreate) under the top-level error handler.
  // Its error box may stay up past the splash, which must find this window
  // there to show.
  void Create() override;

  // After the splash: the window is shown in front.
  void ShowAfterSplash() override;

  MainWindow& Window() { return window_; }
  forms::FormWindow& Frame() { return frame_; }

 private:
  void FormCreate();
  void Button1Click();
  void TakeOffTaskbar();
  void ShowTrayIcon();

  platform::Win32Application& application_;
  platform::Services& services_;
  platform::Registry& registry_;
  // A path missing in the program's own view is looked for in the other one,
  // where 64-bit Windows gives it one: a 32-bit program's native view (the
  // redirection off), or, for a 64-bit build, the view of 32-bit programs.
  platform::NativeViewFileSystem nativeFiles_;
  platform::Wow64ViewFileSystem wow64Files_;
  FileViews views_;
  platform::Win32ShellLinks shellLinks_;
  MainWindow window_;
  forms::FormWindow frame_;
  forms::TrayIcon dpTrayIcon1;
  // What the scans found: the window's hidden work lists.
  Findings findings_;
  // Last, so that they go first: the scan is stopped and joined, then the
  // changes it still had queued are dropped, before any window or finding goes.
  platform::Win32UiDispatcher dispatcher_;
  std::unique_ptr<TCleanThread> registryScan_;
};

}  // namespace autoclean
