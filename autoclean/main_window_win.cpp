#include "autoclean/main_window_win.h"

namespace autoclean {

MainForm::MainForm(platform::Win32Application& application, Services& services)
    : application_(application), services_(services), frame_(application, window_.form) {
  frame_.OnCommand(kIdButton1, [this] { Button1Click(); });
  // Without a main window of the application, closing this one only hides it.
  frame_.OnClose([this] { window_.form.Hide(); });
  application_.Dispatch([this] { FormCreate(); });
}

// The start-up sequence, before any window is visible. An error stops it where
// it happens; the top-level handler shows it and the program runs on.
void MainForm::FormCreate() {
  window_.TempFileList.clear();
  ScanTempFiles(window_, services_, tempScan_);
  window_.RegistryFindings.clear();
  window_.Button2.SetEnabled(false);
  TakeOffTaskbar();
}

// From here on the program has no taskbar button.
void MainForm::TakeOffTaskbar() {
  HWND applicationWindow = application_.Handle();
  const LONG exStyle = ::GetWindowLongA(applicationWindow, GWL_EXSTYLE);
  ::SetWindowLongA(applicationWindow, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
  application_.SetTitle("");
}

void MainForm::Button1Click() { application_.Terminate(); }

}  // namespace autoclean
