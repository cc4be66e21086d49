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

#include "app/line_collection.h"

inline constexpr std::size_t kNoLineEnd = static_cast<std::size_t>(-1);

// Bit I is set when byte I of the 64 at P is a CR or an LF; the second form looks at the COUNT
// (< 64) bytes of a text's end only.
std::uint64_t LineEndMask(const char* p);
std::uint64_t LineEndMask(const char* p, std::size_t count);

// Where a walk over a text stands between two steps.
struct TLineWalk {
  // Where the line not yet ended starts.
  std::size_t LineStart = 0;
  // Just behind a CR that ended a line: an LF there belongs to that line end.
  std::size_t AfterCr = kNoLineEnd;
};

// Walks the line ends of TEXT[FROM, TO): for each line that one of them ends, TAKE(start, end)
// is called with the line's bytes [start, end) and the line end at END; a false answer stops the
// walk there (and the walk returns false). WALK carries the open line and a CR on the edge across
// calls, so a text may come in pieces of any size.
template <typename TTake>
bool WalkLineEnds(const char* text, std::size_t from, std::size_t to, TLineWalk& walk,
                  TTake&& take) {
  for (std::size_t base = from; base < to; base += 64) {
    std::uint64_t mask =
        to - base >= 64 ? LineEndMask(text + base) : LineEndMask(text + base, to - base);
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (text[at] == '\n' && at == walk.AfterCr) {
        walk.LineStart = at + 1;
        continue;
      }
      if (!take(walk.LineStart, at)) {
        return false;
      }
      walk.LineStart = at + 1;
      if (text[at] == '\r') {
        walk.AfterCr = at + 1;
      }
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
