#pragma once

namespace platform {

// Small services of the running system that the procedures ask for.
class System {
 public:
  virtual ~System() = default;

  // The decimal separator of the user's regional settings.
  virtual char DecimalSeparator() = 0;

  // Suspends the calling thread for `milliseconds`.
  virtual void Sleep(unsigned milliseconds) = 0;
};

}  // namespace platform
