#pragma once

#include "platform/win32/windows.h"

namespace platform {

// The program's private window messages, each sent only to windows of its own
// class; tests that drive those windows use the same numbers.

// The shell's notifications about a tray icon, at the icon's hidden window.
constexpr UINT kTrayNotifyMessage = WM_APP + 1;
// The dispatcher's one wake-up standing for all queued tasks, posted to its own
// message-only window; both parameters are 0.
constexpr UINT kDispatchWakeMessage = WM_APP + 0x100;
// A form destroys itself once the handler that asked for it has returned.
constexpr UINT kReleaseFormMessage = WM_APP + 0x300;
// Keyboard navigation (Tab, the arrows) has handled a key in a form, sent to the
// form: the focus may have moved, or stayed on its only tab stop. Both parameters are 0.
constexpr UINT kKeyboardNavigatedMessage = WM_APP + 0x301;
// The first number free for a test's or a tool's own windows.
constexpr UINT kFirstFreeMessage = WM_APP + 0x400;

}  // namespace platform
