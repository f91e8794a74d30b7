#pragma once

#include "platform/forms/layout.h"

namespace advisor {

// The advisor's splash window `TForm2`, and its timer's interval.
extern const forms::FormLayout kSplash;
constexpr unsigned kSplashIntervalMs = 1000;

}  // namespace advisor
