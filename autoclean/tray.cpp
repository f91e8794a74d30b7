#include "autoclean/tray.h"

namespace autoclean {
namespace {

void ShowInFront(forms::Form& window) {
  window.Show();
  window.BringToFront();
}

void HideToTray(forms::Form& window, bool trayIconShown, platform::Application& application) {
  if (trayIconShown)
    window.Hide();
  else
    application.Terminate();
}

}  // namespace

void N1Click(forms::Form& window, bool trayIconShown, platform::Application& application) {
  HideToTray(window, trayIconShown, application);
}

void FormClose(forms::Form& window, bool trayIconShown, platform::Application& application) {
  HideToTray(window, trayIconShown, application);
}

void N2Click(forms::Form& window) {
  window.Hide();
}

void N3Click(forms::Form& window) {
  ShowInFront(window);
}

void dpTrayIcon1MouseDown(forms::Form& window, forms::MouseButton button, forms::ShiftState shift) {
  if (button != forms::MouseButton::Left) return;
  if (shift & forms::ssDouble) {
    if (window.Visible())
      window.Hide();
    else
      ShowInFront(window);
    return;
  }
  if (window.Visible()) window.BringToFront();
}

bool FormSysCommand(forms::Form& window, std::uintptr_t command) {
  // Compared whole: the low four bits are not masked off.
  if (command != kScMinimize) return false;
  window.Hide();
  return true;
}

}  // namespace autoclean
