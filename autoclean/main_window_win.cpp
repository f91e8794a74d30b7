#include "autoclean/main_window_win.h"

#include "autoclean/backup_folders.h"
#include "autoclean/command_line_win.h"
#include "autoclean/fix_command.h"
#include "autoclean/tray.h"

namespace autoclean {

MainForm::MainForm(const CleanerServices& cleaner,
                   platform::Win32Application& application,
                   platform::Win32UiDispatcher& dispatcher,
                   bool settleRestoreFolders)
    : cleaner_(cleaner),
      application_(application),
      dispatcher_(dispatcher),
      settleRestoreFolders_(settleRestoreFolders),
      frame_(application, window_.form),
      dpTrayIcon1(application) {
  frame_.OnCommand(MainWindow::kButton1, [this] { Button1Click(); });
  frame_.OnCommand(MainWindow::kButton2, [this] { Button2Click(window_, findings_, cleaner_); });
  // A second start of the cleaner asks for the window.
  frame_.OnCommand(kBringForwardCommand, [this] { N3Click(window_.form); });
  frame_.OnCommand(MainWindow::kMenuN1, [this] { N1Click(window_.form, dpTrayIcon1.Shown(), application_); });
  frame_.OnSysCommand([this](WPARAM command) { return FormSysCommand(window_.form, command); });
  // Without a main window of the application, closing this one only hides it
  // (or ends the program when there is no tray icon to bring it back from).
  frame_.OnClose([this] { FormClose(window_.form, dpTrayIcon1.Shown(), application_); });
  dpTrayIcon1.SetPopupMenu(
      {{"Свернуть", [this] { N2Click(window_.form); }}, {"Развернуть", [this] { N3Click(window_.form); }}});
  dpTrayIcon1.OnMouseDown([this](forms::MouseButton button, forms::ShiftState shift) {
    dpTrayIcon1MouseDown(window_.form, button, shift);
  });
}

// A scan thread may be inside a slow query of a drive; the user does not wait for it.
MainForm::~MainForm() {
  window_.form.Hide();
  dpTrayIcon1.Hide();
  if (registryScan_) registryScan_->Stop();
  dispatcher_.Close();
}

void MainForm::Create() {
  application_.Dispatch([this] { FormCreate(); });
}

void MainForm::ShowAfterSplash() {
  window_.form.Show();
  window_.form.BringToFront();
}

// The start-up sequence, before any window is visible. An error stops it where
// it happens; the top-level handler shows it and the program runs on.
void MainForm::FormCreate() {
  // A fix killed on its way leaves one deletion unsettled in its restore folder.
  if (settleRestoreFolders_) SettleRestoreFolders(cleaner_.files, cleaner_.registry, BackupFolderPath(cleaner_.files));
  findings_.temp = TempFiles{};
  ScanTempFiles(findings_.temp, cleaner_.files);
  ShowTempFiles(window_, findings_.temp, cleaner_.system.DecimalSeparator());
  findings_.registry.clear();
  window_.Button2.SetEnabled(false);
  ScanShortcuts(findings_.shortcuts, cleaner_);
  ShowShortcuts(window_, findings_.shortcuts);
  registryScan_ = std::make_unique<TCleanThread>(findings_.registry, RegistryScanDisplayOf(window_), cleaner_.registry,
                                                 cleaner_.views, dispatcher_);
  registryScan_->ScanExtensions = true;
  registryScan_->ScanFileReferences = true;
  registryScan_->Start();
  // From here on the program has no taskbar button.
  application_.TakeOffTaskbar();
  application_.SetTitle("");
  ShowTrayIcon();
}

void MainForm::ShowTrayIcon() {
  dpTrayIcon1.SetHint(window_.form.Layout().caption);
  dpTrayIcon1.SetIcon(application_.Icon());
  dpTrayIcon1.Show();
}

void MainForm::Button1Click() {
  application_.Terminate();
}

}  // namespace autoclean
