// The one line rule of result files, as a step over text in memory: a line ends at a carriage
// return, a line feed, or a carriage return followed by a line feed; every other byte (Ctrl-Z
// too) is text; a line keeps its first 255 bytes and an empty line is a nil item. The result file
// reader (result_file_reader.h) walks its blocks with it, whole or as a live file grows, and so
// do the reader threads of a large file (result_file_slices.h). Line ends are found 64 bytes at a
// time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/results/read/line_collection.h"

inline constexpr std::size_t kNoLineEnd = static_cast<std::size_t>(-1);

// The bytes of 64 at P that matter to a walk: bit I of Ends is set when byte I is a CR or an LF,
// of Tabs when it is a TAB. The second form looks at the COUNT (< 64) bytes of a text's end only.
struct TLineMasks {
  std::uint64_t Ends = 0;
  std::uint64_t Tabs = 0;
};
TLineMasks LineMasks(const char* p);
TLineMasks LineMasks(const char* p, std::size_t count);

// The bits set in BITS, without a call where the machine has no instruction for it.
inline std::size_t BitCount(std::uint64_t bits) {
#if defined(__POPCNT__)
  return static_cast<std::size_t>(__builtin_popcountll(bits));
#else
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return static_cast<std::size_t>((bits * 0x0101010101010101) >> 56);
#endif
}

// Where a walk over a text stands between two steps.
struct TLineWalk {
  // Where the line not yet ended starts.
  std::size_t LineStart = 0;
  // Just behind a CR that ended a line: an LF there belongs to that line end.
  std::size_t AfterCr = kNoLineEnd;
  // The tabs of the line not yet ended, in the bytes walked so far.
  std::size_t Tabs = 0;
};

// Walks the line ends of TEXT[FROM, TO): for each line that one of them ends, TAKE(start, end,
// tabs) is called with the line's bytes [start, end), the line end at END and the number of tabs
// among those bytes (what a line's width on screen may grow by); a false answer stops the walk
// there (and the walk returns false). WALK carries the open line and a CR on the edge across
// calls, so a text may come in pieces of any size.
template <typename TTake>
bool WalkLineEnds(const char* text, std::size_t from, std::size_t to, TLineWalk& walk,
                  TTake&& take) {
  for (std::size_t base = from; base < to; base += 64) {
    const TLineMasks masks =
        to - base >= 64 ? LineMasks(text + base) : LineMasks(text + base, to - base);
    // The tabs of this piece not yet given to a line.
    std::uint64_t tabs = masks.Tabs;
    for (std::uint64_t ends = masks.Ends; ends != 0; ends &= ends - 1) {
      const auto bit = static_cast<unsigned>(__builtin_ctzll(ends));
      const std::size_t at = base + bit;
      const std::uint64_t before = tabs & ((std::uint64_t{1} << bit) - 1);
      // Only the bits from the line end on stay.
      tabs &= ~std::uint64_t{1} << bit;
      if (text[at] == '\n' && at == walk.AfterCr) {
        walk.LineStart = at + 1;
        continue;
      }
      const std::size_t line_tabs = walk.Tabs + (before == 0 ? 0 : BitCount(before));
      if (!take(walk.LineStart, at, line_tabs)) {
        return false;
      }
      walk.LineStart = at + 1;
      walk.Tabs = 0;
      if (text[at] == '\r') {
        walk.AfterCr = at + 1;
      }
    }
    if (tabs != 0) {
      walk.Tabs += BitCount(tabs);
    }
  }
  return true;
}

// The item of the line TEXT[START, END) where it stands: null for an empty line, else its length
// (at most kMaxLineLength) written into the byte before it, which is never part of a line (a line
// end, or the spare byte in front of a block).
inline std::uint8_t* CountedLineInPlace(char* text, std::size_t start, std::size_t end) {
  const std::size_t length = std::min(kMaxLineLength, end - start);
  if (length == 0) {
    return nullptr;
  }
  auto* item = reinterpret_cast<std::uint8_t*>(text + start) - 1;
  item[0] = static_cast<std::uint8_t>(length);
  return item;
}
