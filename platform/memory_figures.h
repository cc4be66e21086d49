// Memory figures for the heap view and the low-memory test: the bytes free in the allocator's
// arenas plus what the system still offers (MemAvailable), so the figure falls when Keldor
// allocates and rises when it frees.
#pragma once

#include <cstdint>
#include <string_view>

std::uint64_t FreeHeapBytes();

// Bytes free inside the process's malloc arenas (mallinfo2).
std::uint64_t FreeArenaBytes();

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::uint64_t AvailableSystemBytes();

// The MemAvailable figure of a /proc/meminfo text, in bytes; 0 when it has none.
std::uint64_t ParseMemAvailable(std::string_view meminfo);
