#pragma once

#include <functional>
#include <mutex>

#include "platform/ui_dispatch.h"

namespace platform {

// Runs posted tasks on the thread that made it: each task travels as a message
// to a message-only window, which that thread's message loop dispatches.
class Win32UiDispatcher : public UiDispatcher {
 public:
  Win32UiDispatcher();
  // Closes it.
  ~Win32UiDispatcher() override;
  Win32UiDispatcher(const Win32UiDispatcher&) = delete;
  Win32UiDispatcher& operator=(const Win32UiDispatcher&) = delete;

  // A task that cannot be posted, or comes after Close, is destroyed unrun.
  void Post(std::function<void()> task) override;

  // Destroys every task still queued without running it; tasks posted later
  // are destroyed at once. Called on the thread that made the dispatcher.
  void Close();

 private:
  std::mutex mutex_;
  bool closed_ = false;
  void* window_ = nullptr;  // HWND
};

}  // namespace platform
