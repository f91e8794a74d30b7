#include "platform/win32/window_impl.h"

namespace platform {

WindowImpl::~WindowImpl() {
  DestroyWindow();
}

void WindowImpl::DestroyWindow() {
  if (window_) ::DestroyWindow(window_);
}

bool WindowImpl::CreateWindowOf(HINSTANCE instance, const WindowClass& windowClass, const WindowShape& shape) {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  if (!::GetClassInfoExA(instance, windowClass.name, &existing)) {
    WNDCLASSEXA registration = {};
    registration.cbSize = sizeof registration;
    registration.style = windowClass.style;
    registration.lpfnWndProc = Procedure;
    registration.hInstance = instance;
    registration.hIcon = windowClass.icon;
    registration.hCursor = windowClass.cursor ? windowClass.cursor : ::LoadCursorA(nullptr, IDC_ARROW);
    registration.lpszClassName = windowClass.name;
    ::RegisterClassExA(&registration);
  }
  ::CreateWindowExA(shape.exStyle, windowClass.name, shape.title, shape.style, shape.left, shape.top, shape.width,
                    shape.height, shape.parent, shape.menu, instance, this);
  return window_ != nullptr;
}

LRESULT WindowImpl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultHandling(message, wParam, lParam);
}

LRESULT WindowImpl::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowImpl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowImpl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowImpl*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(window, message, wParam, lParam);
  const LRESULT result = self->HandleMessage(message, wParam, lParam);
  if (message == WM_DESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  return result;
}

}  // namespace platform
