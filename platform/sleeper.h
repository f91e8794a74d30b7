#pragma once

namespace platform {

// What lets a procedure pause: the cleaner's system services and the
// advisor's system probes both do, each through its own interface.
class Sleeper {
 public:
  virtual ~Sleeper() = default;

  // Suspends the calling thread for `milliseconds`.
  virtual void Sleep(unsigned milliseconds) = 0;
};

}  // namespace platform
