#pragma once

#include "platform/sleeper.h"

namespace platform {

// A moment in the user's local time, as the system clock gives it.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Small services of the running system that the procedures ask for.
class System : public Sleeper {
 public:
  // The decimal separator of the user's regional settings.
  virtual char DecimalSeparator() = 0;

  // The current local time.
  virtual LocalTime Now() = 0;
};

}  // namespace platform
