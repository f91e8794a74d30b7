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
#include "platform/shell_links.h"
#include "platform/win32/application_win.h"
#include "platform/win32/ui_dispatch_win.h"

namespace autoclean {

// What the main window works through, built by the program's entry and
// outliving the window.
struct CleanerPlatform {
  platform::Win32Application& application;
  platform::Services& services;
  // The whole registry the fix deletes from.
  platform::Registry& registry;
  platform::ShellLinks& shellLinks;
  // Where the scans and the fix look for files.
  FileViews views;
  // Hands the registry scan's changes to this thread.
  platform::Win32UiDispatcher& dispatcher;
  // Whether the start settles the restore folders an earlier fix left
  // unfinished: only the one cleaner that holds the one-at-a-time lock may,
  // never one that could meet a fix still running.
  bool settleRestoreFolders = false;
};

// The main window `TForm1` on the screen: the model the procedures work on,
// its real window, and the handlers that call the procedures.
class MainForm : public common::ProgramWindows {
 public:
  // Creates the window hidden.
  explicit MainForm(const CleanerPlatform& platform);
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

  const CleanerPlatform platform_;
  platform::Win32Application& application_;
  platform::Services& services_;
  MainWindow window_;
  forms::FormWindow frame_;
  forms::TrayIcon dpTrayIcon1;
  // What the scans found: the window's hidden work lists.
  Findings findings_;
  // Last, so that it goes first, with no window or finding gone yet.
  std::unique_ptr<TCleanThread> registryScan_;
};

}  // namespace autoclean
