// The timer tick counter: a monotonic clock counted in ticks of 65536/1193180 s (about 18.2065
// per second), as the screen saver and double-click timing expect. It never wraps.
#pragma once

#include <cstdint>

// Ticks since an arbitrary fixed point (the system's monotonic clock origin).
std::uint64_t ReadTicks();

// The same conversion for a given monotonic time, so that it can be checked exactly.
std::uint64_t TicksOf(std::uint64_t seconds, std::uint32_t nanoseconds);
