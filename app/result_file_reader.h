// Reading a result file into a TLineCollection: the whole file is read with one call into the
// collection's arena and split there, never a call or a copy per line. A line ends at a carriage
// return, a line feed, or a carriage return followed by a line feed; a Ctrl-Z (1Ah) ends the file;
// a line keeps its first 255 bytes. Reading stops early when memory runs low, as the result viewer
// (result_viewer.h) requires.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/line_collection.h"

enum class TReadEnd {
  // The whole file was read.
  Complete,
  // The file could not be opened; nothing was read.
  NotOpened,
  // A read failed after the open; the lines before it are kept.
  ReadError,
  // Memory ran low (or an allocation failed) before the end; the lines before it are kept.
  OutOfMemory,
};

struct TReadResult {
  TReadEnd End = TReadEnd::Complete;
  // The longest line, in cells on screen.
  int Longest = 0;
};

// Asked, on the reading thread, before the block for the file's text is had and before each
// growth of the item array (the allocations that lines need, so as often as the free memory
// can change through the reading); true stops the reading. The threads that read a large
// file's slices keep their slices' few items without asking; a failed allocation there stops
// the reading as well.
using TLowMemoryTest = std::function<bool()>;

TReadResult ReadResultFile(const std::string& fileName, TLineCollection& lines,
                           const TLowMemoryTest& lowMemory);
