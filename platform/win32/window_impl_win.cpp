#include "platform/win32/window_impl.h"

#include <string>

#include "platform/win32/wide_text_win.h"

namespace platform {

WindowImpl::~WindowImpl() {
  DestroyWindow();
}

void WindowImpl::DestroyWindow() {
  if (window_) ::DestroyWindow(window_);
}

bool WindowImpl::CreateWindowOf(HINSTANCE instance, const WindowClass& windowClass, const WindowShape& shape) {
  const std::wstring className = Wide(windowClass.name);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  if (!::GetClassInfoExW(instance, className.c_str(), &existing)) {
    WNDCLASSEXW registration = {};
    registration.cbSize = sizeof registration;
    registration.style = windowClass.style;
    registration.lpfnWndProc = Procedure;
    registration.hInstance = instance;
    registration.hIcon = windowClass.icon;
    registration.hCursor = windowClass.cursor ? windowClass.cursor : ::LoadCursorW(nullptr, SystemResource(IDC_ARROW));
    registration.lpszClassName = className.c_str();
    ::RegisterClassExW(&registration);
  }
  ::CreateWindowExW(shape.exStyle, className.c_str(), Wide(shape.title).c_str(), shape.style, shape.left, shape.top,
                    shape.width, shape.height, shape.parent, shape.menu, instance, this);
  return window_ != nullptr;
}

LRESULT WindowImpl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultHandling(message, wParam, lParam);
}

LRESULT WindowImpl::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowImpl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowImpl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->HandleMessage(message, wParam, lParam);
  if (message == WM_DESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  return result;
}

}  // namespace platform
