#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/ui_dispatch.h"

namespace fake {

// Queues posted tasks until the test runs them; posting is safe from any thread.
class FakeUiDispatcher : public platform::UiDispatcher {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(task));
  }

  std::size_t Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_.size() - ran_;
  }

  // Runs the oldest task not yet run; false when there is none.
  bool RunOne() {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ran_ == queued_.size()) return false;
      task = std::move(queued_[ran_++]);
    }
    task();
    return true;
  }

  void RunAll() {
    while (RunOne()) {
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queued_;
  std::size_t ran_ = 0;
};

}  // namespace fake
