#pragma once

#include <functional>

namespace platform {

// Hands work from a worker thread to the user-interface thread. Tasks run on
// the user-interface thread one at a time, in the order they were posted.
class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;

  // Queues `task`. Safe from any thread; never blocks on the user-interface
  // thread. A task still queued when the dispatcher is closed is destroyed
  // without running.
  virtual void Post(std::function<void()> task) = 0;
};

}  // namespace platform
