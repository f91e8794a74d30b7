#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_dispatch.h"
#include "platform/win32/window_impl.h"

namespace platform {

// Runs posted tasks on the thread that made it. The tasks wait in a queue of
// their own; at most one wake-up message at a time stands for all of them in
// the thread's message queue, so a worker that posts faster than the window
// runs can never fill the system's queue and have a change refused.
class Win32UiDispatcher : public UiDispatcher, private WindowImpl {
 public:
  Win32UiDispatcher();
  // Closes it.
  ~Win32UiDispatcher() override;
  Win32UiDispatcher(const Win32UiDispatcher&) = delete;
  Win32UiDispatcher& operator=(const Win32UiDispatcher&) = delete;

  // A task that comes after Close is destroyed unrun.
  void Post(std::function<void()> task) override;

  // Destroys every task still queued without running it; tasks posted later
  // are destroyed at once. Called on the thread that made the dispatcher.
  void Close();

  // Runs queued tasks in order for a slice of time, then leaves the rest to a
  // new wake-up so that input and painting are not held up by a long backlog.
  // Called by the wake-up message.
  void RunQueued() noexcept;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Posts the wake-up unless one is already on its way. Called with mutex_ held.
  void Wake();

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
  bool wakePending_ = false;
};

}  // namespace platform
