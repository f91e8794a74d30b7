#pragma once

#include <vector>

#include "platform/system.h"

namespace fake {

class FakeSystem : public platform::System {
 public:
  char decimalSeparator = ',';
  std::vector<unsigned> sleeps;  // every pause asked for, in order
  platform::LocalTime now{2026, 12, 16, 20, 5, 9};

  char DecimalSeparator() override { return decimalSeparator; }
  void Sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
  platform::LocalTime Now() override { return now; }
};

}  // namespace fake
