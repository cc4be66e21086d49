// Ticks from CLOCK_MONOTONIC in 128-bit arithmetic, so no precision is lost and no overflow can
// occur within any uptime; see tick_clock.h.
#include "platform/tick_clock.h"

#include <ctime>

namespace {

// One tick is 65536 / 1193180 s: ticks = nanoseconds * 1193180 / (65536 * 10^9).
constexpr unsigned __int128 kTimerFrequency = 1193180;
constexpr unsigned __int128 kDivisor = 65536ull * 1000000000ull;

}  // namespace

std::uint64_t TicksOf(std::uint64_t seconds, std::uint32_t nanoseconds) {
  const unsigned __int128 total =
      static_cast<unsigned __int128>(seconds) * 1000000000u + nanoseconds;
  return static_cast<std::uint64_t>(total * kTimerFrequency / kDivisor);
}

std::uint64_t ReadTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return TicksOf(static_cast<std::uint64_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec));
}
