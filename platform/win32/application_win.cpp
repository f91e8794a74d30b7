#include "platform/win32/application_win.h"

#include <algorithm>

#include "platform/win32/messages.h"
#include "platform/win32/wide_text_win.h"

namespace platform {
namespace {

const char kApplicationClass[] = "TApplication";

}  // namespace

Win32Application::Win32Application(HINSTANCE instance, int iconResource, TaskbarButton taskbarButton)
    : instance_(instance) {
  if (iconResource) icon_ = ::LoadIconW(instance, MAKEINTRESOURCEW(iconResource));
  WindowClass windowClass{kApplicationClass};
  windowClass.icon = icon_;
  WindowShape shape;
  shape.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
  shape.left = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  shape.top = ::GetSystemMetrics(SM_CYSCREEN) / 2;
  // The window only owns the forms and carries the title; shown, its size
  // leaves nothing of it on the screen but the taskbar button.
  if (CreateWindowOf(instance, windowClass, shape) && taskbarButton == TaskbarButton::Kept) {
    ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
}

Win32Application::~Win32Application() = default;

HWND Win32Application::DialogOwner() const {
  HWND active = ::GetActiveWindow();
  return active ? active : Handle();
}

void Win32Application::SetTitle(const std::string& title) {
  title_ = title;
  if (Handle()) ::SetWindowTextW(Handle(), Wide(title).c_str());
}

void Win32Application::TakeOffTaskbar() {
  const LONG exStyle = ::GetWindowLongW(Handle(), GWL_EXSTYLE);
  ::SetWindowLongW(Handle(), GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
}

void Win32Application::Terminate() {
  terminated_ = true;
  ::PostQuitMessage(0);
}

void Win32Application::AddKeyboardNavigation(HWND window) {
  navigation_.push_back(window);
}

void Win32Application::RemoveKeyboardNavigation(HWND window) {
  navigation_.erase(std::remove(navigation_.begin(), navigation_.end(), window), navigation_.end());
}

void Win32Application::DispatchMessageOf(MSG& message) {
  if (message.hwnd && !navigation_.empty()) {
    HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (std::find(navigation_.begin(), navigation_.end(), root) != navigation_.end() &&
        ::IsDialogMessageW(root, &message)) {
      if (message.message == WM_KEYDOWN) ::SendMessageW(root, platform::kKeyboardNavigatedMessage, 0, 0);
      return;
    }
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

void Win32Application::Run() {
  MSG message;
  while (!terminated_) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    DispatchMessageOf(message);
  }
}

void Win32Application::ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left in the queue for the message loop (and any modal loop) to see.
      terminated_ = true;
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    DispatchMessageOf(message);
  }
}

void Win32Application::ShowException(const char* text) noexcept {
  try {
    if (dialogs_) {
      dialogs_->ShowError(title_, text);
    } else {
      ::MessageBoxW(DialogOwner(), Wide(ErrorBoxText(text)).c_str(), Wide(title_).c_str(), MB_OK | MB_ICONSTOP);
    }
  } catch (...) {
    // Nothing is left to report with when the error box itself fails.
  }
}

LRESULT Win32Application::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (wParam) Terminate();
      return 0;
    default: return DefaultHandling(message, wParam, lParam);
  }
}

}  // namespace platform
