#pragma once

#include <memory>

#include "autoclean/cleaner_services.h"
#include "autoclean/findings.h"
#include "autoclean/main_window.h"
#include "autoclean/registry_scan.h"
#include "autoclean/shortcut_scan.h"
#include "autoclean/temp_scan.h"
#include "common/program_win.h"
#include "platform/forms/form_window_win.h"
#include "platform/forms/tray_icon_win.h"
#include "platform/win32/application_win.h"
#include "platform/win32/ui_dispatch_win.h"

namespace autoclean {

// The main window `TForm1` on the screen: the model the procedures work on,
// its real window, and the handlers that call the procedures.
class MainForm : public common::ProgramWindows {
 public:
  // Creates the window hidden. What it is given is made by the program's
  // entry and outlives the window: the cleaner's services, the window layer's
  // `application` (the same object as `cleaner.application`), and the
  // `dispatcher` that hands the registry scan's changes to this thread.
  // `settleRestoreFolders`: whether the start settles the restore folders an
  // earlier fix left unfinished; only the one cleaner that holds the
  // one-at-a-time lock may, never one that could meet a fix still running.
  MainForm(const CleanerServices& cleaner,
           platform::Win32Application& application,
           platform::Win32UiDispatcher& dispatcher,
           bool settleRestoreFolders);
  // Takes the window and the tray icon away at once, then waits for the scan
  // and drops the changes it still had queued.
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
  void ShowTrayIcon();

  const CleanerServices cleaner_;
  platform::Win32Application& application_;
  platform::Win32UiDispatcher& dispatcher_;
  const bool settleRestoreFolders_;
  MainWindow window_;
  forms::FormWindow frame_;
  forms::TrayIcon dpTrayIcon1;
  // What the scans found: the window's hidden work lists.
  Findings findings_;
  // Last, so that it goes first, with no window or finding gone yet.
  std::unique_ptr<TCleanThread> registryScan_;
};

}  // namespace autoclean
