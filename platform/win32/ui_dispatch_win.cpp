#include "platform/win32/ui_dispatch_win.h"

#include <utility>

#include "platform/win32/windows.h"

namespace platform {
namespace {

const char kClassName[] = "VeltranaUiDispatch";
constexpr UINT kWake = WM_APP + 0x100;
// How long one wake-up may run tasks before the message loop gets a turn.
constexpr DWORD kSliceMs = 15;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWake) {
    reinterpret_cast<Win32UiDispatcher*>(lParam)->RunQueued();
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

Win32UiDispatcher::~Win32UiDispatcher() {
  Close();
}

void Win32UiDispatcher::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || !window_) return;
  tasks_.push_back(std::move(task));
  Wake();
}

void Win32UiDispatcher::Wake() {
  if (wakePending_) return;
  // Should even this one message be refused, the next Post tries again.
  wakePending_ = ::PostMessageA(static_cast<HWND>(window_), kWake, 0, reinterpret_cast<LPARAM>(this)) != 0;
}

// Tasks change window models only; one that throws ends the program rather
// than unwinding through the system's message dispatch.
void Win32UiDispatcher::RunQueued() noexcept {
  const DWORD start = ::GetTickCount();
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wakePending_ = false;
      if (closed_ || tasks_.empty()) return;
      if (::GetTickCount() - start >= kSliceMs) {
        Wake();
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Posts made while this task runs need no wake-up of their own.
      wakePending_ = true;
    }
    task();
  }
}

void Win32UiDispatcher::Close() {
  std::deque<std::function<void()>> unrun;
  {
    // After this no Post can add a task, so what is taken here is all of them.
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
    unrun.swap(tasks_);
  }
  HWND window = static_cast<HWND>(window_);
  if (!window) return;
  MSG message;
  while (::PeekMessageA(&message, window, kWake, kWake, PM_REMOVE)) {
  }
  ::DestroyWindow(window);
  window_ = nullptr;
}

}  // namespace platform
