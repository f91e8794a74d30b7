#pragma once

#include "platform/forms/layout.h"

namespace common {

// The splash window `TForm2` of the cleaner, and its picture's tick interval.
extern const forms::FormLayout kCleanerSplash;
constexpr unsigned kSplashIntervalMs = 1000;

}  // namespace common
