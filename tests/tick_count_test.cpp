#include "platform/tick_count.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

struct TickCase {
  std::uint64_t last;
  std::uint32_t now;
  std::uint64_t next;
};

constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;

TEST(ExtendTickCountTest, FollowsTheSystemCountAcrossItsWraps) {
  const TickCase cases[] = {
      {0, 0, 0},
      {0, 1000, 1000},
      {1000, 1000, 1000},
      {1000, 0xFFFFFFFF, 0xFFFFFFFF},
      {0xFFFFFFFF, 0, kWrap},
      {0xFFFFFF00, 5, kWrap + 5},
      {kWrap + 5, 6, kWrap + 6},
      {kWrap + 0xFFFFFFF0, 3, 2 * kWrap + 3},
      {3 * kWrap + 7, 7, 3 * kWrap + 7},
  };
  for (const TickCase& c : cases) {
    EXPECT_EQ(ExtendTickCount(c.last, c.now), c.next) << c.last << " then " << c.now;
  }
}

}  // namespace
}  // namespace platform
