// The tick conversion at known points and the clock's direction.
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(TickClockTest, ConvertsAtTheTimerRate) {
  EXPECT_EQ(TicksOf(0, 0), 0u);
  // 65536 seconds hold exactly 1193180 ticks.
  EXPECT_EQ(TicksOf(65536, 0), 1193180u);
  EXPECT_EQ(TicksOf(1, 0), 18u);
  EXPECT_EQ(TicksOf(10, 0), 182u);
  // A day has 1573040 ticks; the counter goes on past it instead of wrapping.
  EXPECT_EQ(TicksOf(86400, 0), 1573040u);
  EXPECT_EQ(TicksOf(2 * 86400, 0), 3146080u);
  // Far beyond any uptime, still exact.
  EXPECT_EQ(TicksOf(65536ull * 1000000, 0), 1193180ull * 1000000);
  EXPECT_EQ(TicksOf(0, 54925493), 0u);
  EXPECT_EQ(TicksOf(0, 54925494), 1u);
}

TEST(TickClockTest, NeverGoesBack) {
  const auto first = ReadTicks();
  const auto second = ReadTicks();
  EXPECT_LE(first, second);
}

}  // namespace
