#pragma once

#include <cstdint>

namespace platform {

// The 64-bit millisecond count that follows `last` when the system's 32-bit
// count reads `now`. That count wraps to 0 every 49.7 days, so a reading below
// the low half of `last` means it has wrapped once since; a caller reads it
// far more often than that.
constexpr std::uint64_t ExtendTickCount(std::uint64_t last, std::uint32_t now) {
  const std::uint64_t next = (last & ~std::uint64_t{0xFFFFFFFF}) | now;
  return next < last ? next + (std::uint64_t{1} << 32) : next;
}

}  // namespace platform
