#pragma once

#include <cstdint>

#include "platform/application.h"
#include "platform/forms/form.h"
#include "platform/forms/mouse.h"

namespace autoclean {

// The system command that minimises a window.
constexpr std::uintptr_t kScMinimize = 0xF020;

// "Свернуть в трей" of the menu bar and a request to close the window: hide the
// window to the tray. Without a tray icon (start-up stopped early) nothing
// could bring it back, so the program ends instead, as "Выход" ends it.
void N1Click(forms::Form& window, bool trayIconShown, platform::Application& application);
void FormClose(forms::Form& window, bool trayIconShown, platform::Application& application);

// "Свернуть" of the tray menu: hide the window.
void N2Click(forms::Form& window);

// "Развернуть" of the tray menu: show the window in front.
void N3Click(forms::Form& window);

// A mouse press on the tray icon. Only the left button counts: a double-click
// shows a hidden window and hides a shown one; a single press brings a shown
// window to the foreground.
void dpTrayIcon1MouseDown(forms::Form& window, forms::MouseButton button, forms::ShiftState shift);

// The window's system command `command`: true when it was handled here (exactly
// the minimise command, which hides the window instead); false leaves it to the
// default handling.
bool FormSysCommand(forms::Form& window, std::uintptr_t command);

}  // namespace autoclean
