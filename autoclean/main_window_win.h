#pragma once

#include "autoclean/main_window.h"
#include "autoclean/services.h"
#include "autoclean/temp_scan.h"
#include "platform/forms/form_window_win.h"
#include "platform/win32/win32_platform.h"

namespace autoclean {

// The main window `TForm1` on the screen: the model the procedures work on,
// its real window, and the handlers that call the procedures.
class MainForm {
 public:
  // Creates the window hidden and runs its start-up sequence (FormCreate).
  MainForm(platform::Win32Application& application, Services& services);

  MainWindow& Window() { return window_; }
  forms::FormWindow& Frame() { return frame_; }

 private:
  void FormCreate();
  void Button1Click();
  void TakeOffTaskbar();

  platform::Win32Application& application_;
  Services& services_;
  MainWindow window_;
  forms::FormWindow frame_;
  TempScanValues tempScan_;
};

}  // namespace autoclean
