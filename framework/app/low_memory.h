// The low-memory condition that view validation asks about. Memory is low when the free heap
// (platform/memory_figures.h) falls below LowMemorySize, or after an allocation failed: the
// new-handler then gives the safety pool back so that the program can still finish what it does,
// and memory counts as low until the pool could be taken again (RestoreSafetyPool).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SafetyPoolSize = 64 * 1024;
inline constexpr std::uint64_t LowMemorySize = 4096;

// Takes the safety pool and installs the new-handler that releases it.
void InitSafetyPool();
// Gives the pool back (what the new-handler does on a failed allocation).
void ReleaseSafetyPool();
// Takes the pool again when it was released and memory allows; true when it is held.
bool RestoreSafetyPool();
bool SafetyPoolReleased();
// Cheap enough for every line read: the free-heap figure is taken at most once per clock tick.
bool LowMemory();
