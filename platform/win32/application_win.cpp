#include <algorithm>

#include "platform/win32/win32_platform.h"
#include "resources/resource_ids.h"

namespace platform {
namespace {

const char kApplicationClass[] = "TApplication";

}  // namespace

Win32Application::Win32Application(HINSTANCE instance) : instance_(instance) {
  icon_ = ::LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAINICON));
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon_;
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kApplicationClass;
  ::RegisterClassExA(&windowClass);
  // Never shown: the window only owns the forms and carries the title.
  window_ = ::CreateWindowExA(
      0, kApplicationClass, "", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
      ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, instance, this);
}

Win32Application::~Win32Application() {
  if (window_) ::DestroyWindow(window_);
}

HWND Win32Application::DialogOwner() const {
  HWND active = ::GetActiveWindow();
  return active ? active : window_;
}

void Win32Application::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) ::SetWindowTextA(window_, title.c_str());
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
        ::IsDialogMessageA(root, &message)) {
      return;
    }
  }
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

void Win32Application::Run() {
  MSG message;
  while (!terminated_) {
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    DispatchMessageOf(message);
  }
}

void Win32Application::ProcessMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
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
      ::MessageBoxA(DialogOwner(), ErrorBoxText(text).c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
    }
  } catch (...) {
    // Nothing is left to report with when the error box itself fails.
  }
}

LRESULT CALLBACK Win32Application::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Application*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_CLOSE: return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (wParam && self) self->Terminate();
      return 0;
    case WM_NCDESTROY:
      if (self) self->window_ = nullptr;
      break;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace platform
