// Parsing of MemAvailable and the free-heap figure's response to allocation.
#include "platform/memory_figures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(MemoryFiguresTest, ParsesMemAvailable) {
  EXPECT_EQ(ParseMemAvailable("MemTotal:  100 kB\nMemFree:  5 kB\nMemAvailable:   2048 kB\n"),
            2048u * 1024);
  EXPECT_EQ(ParseMemAvailable("MemTotal:  100 kB\n"), 0u);
  EXPECT_EQ(ParseMemAvailable("MemAvailable: x kB\n"), 0u);
  EXPECT_GT(AvailableSystemBytes(), 0u);
}

TEST(MemoryFiguresTest, FreedArenaMemoryCountsAsFree) {
  if (kOwnAllocator) {
    GTEST_SKIP() << "the sanitizer's allocator keeps no malloc arenas to report";
  }
  // Many small blocks stay inside the arena when freed (large ones would go back by munmap).
  constexpr int kBlocks = 4096;
  static void* blocks[kBlocks];
  for (void*& block : blocks) {
    block = std::malloc(256);
    std::memset(block, 1, 256);
  }
  const auto before = FreeArenaBytes();
  for (int i = 0; i < kBlocks - 1; ++i) {
    std::free(blocks[i]);
  }
  EXPECT_GT(FreeArenaBytes(), before + 256u * 1024);
  std::free(blocks[kBlocks - 1]);
  EXPECT_GE(FreeHeapBytes(), FreeArenaBytes());
}

}  // namespace
