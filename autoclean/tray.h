#pragma once

#include <cstdint>

#include "platform/forms/form.h"
#include "platform/forms/mouse.h"

namespace autoclean {

// The system command that minimises a window.
constexpr std::uintptr_t kScMinimize = 0xF020;

// "Свернуть в трей" of the menu bar and "Свернуть" of the tray menu: hide the window.
void N1Click(forms::Form& window);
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
