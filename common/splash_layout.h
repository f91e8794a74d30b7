#pragma once

#include "platform/forms/layout.h"

namespace common {

// The splash window `TForm2` of each program: the one picture both show, on a
// borderless window each program sizes as it was designed for it.
extern const forms::FormLayout kCleanerSplash;
extern const forms::FormLayout kAdvisorSplash;
// The splash's timer interval, the same in both.
constexpr unsigned kSplashIntervalMs = 1000;

}  // namespace common
