#pragma once

#include "platform/system.h"

namespace platform {

class Win32System : public System {
 public:
  char DecimalSeparator() override;
  void Sleep(unsigned milliseconds) override;
  LocalTime Now() override;
};

}  // namespace platform
