#include "platform/win32/ui_dispatch_win.h"

#include <utility>

#include "platform/win32/messages.h"

namespace platform {
namespace {

// How long one wake-up may run tasks before the message loop gets a turn.
constexpr DWORD kSliceMs = 15;

}  // namespace

Win32UiDispatcher::Win32UiDispatcher() {
  WindowShape shape;
  shape.parent = HWND_MESSAGE;
  CreateWindowOf(::GetModuleHandleW(nullptr), WindowClass{"VeltranaUiDispatch"}, shape);
}

Win32UiDispatcher::~Win32UiDispatcher() {
  Close();
}

LRESULT Win32UiDispatcher::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kDispatchWakeMessage) return DefaultHandling(message, wParam, lParam);
  RunQueued();
  return 0;
}

void Win32UiDispatcher::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || !Handle()) return;
  tasks_.push_back(std::move(task));
  Wake();
}

void Win32UiDispatcher::Wake() {
  if (wakePending_) return;
  // Should even this one message be refused, the next Post tries again.
  wakePending_ = ::PostMessageW(Handle(), kDispatchWakeMessage, 0, 0) != 0;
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
  if (!Handle()) return;
  MSG message;
  while (::PeekMessageW(&message, Handle(), kDispatchWakeMessage, kDispatchWakeMessage, PM_REMOVE)) {
  }
  DestroyWindow();
}

}  // namespace platform
