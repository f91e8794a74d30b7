#include "platform/win32/ui_dispatch_win.h"

#include <memory>

#include "platform/win32/windows.h"

namespace platform {
namespace {

const char kClassName[] = "VeltranaUiDispatch";
constexpr UINT kRunTask = WM_APP + 0x100;

using Task = std::function<void()>;

// Tasks change window models only; one that throws ends the program rather
// than unwinding through the system's message dispatch.
void Run(LPARAM task) noexcept {
  std::unique_ptr<Task> owned(reinterpret_cast<Task*>(task));
  (*owned)();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunTask) {
    Run(lParam);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow() {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  // A second dispatcher finds the class already there.
  ::RegisterClassExA(&windowClass);
  return ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

}  // namespace

Win32UiDispatcher::Win32UiDispatcher() : window_(MakeWindow()) {}

Win32UiDispatcher::~Win32UiDispatcher() { Close(); }

void Win32UiDispatcher::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || !window_) return;
  auto owned = std::make_unique<Task>(std::move(task));
  if (::PostMessageA(static_cast<HWND>(window_), kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) {
    owned.release();
  }
}

void Win32UiDispatcher::Close() {
  {
    // After this no Post can reach the queue, so the drain below is complete.
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  HWND window = static_cast<HWND>(window_);
  if (!window) return;
  MSG message;
  while (::PeekMessageA(&message, window, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<Task*>(message.lParam);
  }
  ::DestroyWindow(window);
  window_ = nullptr;
}

}  // namespace platform
