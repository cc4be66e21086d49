// Reading a result file into a TLineCollection: the whole file is read with one call into the
// collection's arena and split there, never a call or a copy per line, by the one line rule of
// result_line_ends.h (CR, LF or CR LF end a line, Ctrl-Z is text, a line keeps its first 255
// bytes). A file that its writer is still filling is followed piece by piece with the same rule
// (TResultFileFollower). Reading stops early when memory runs low, as the result viewer
// (result_viewer.h) requires.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/results/read/line_collection.h"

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

// Reads a result file that another program is still appending to, such as the KELDOR.$$$ of a
// running search: each ReadMore splits what has come since the last one into LINES, and the line
// not yet ended waits for its end; Finish, once the writer has ended, takes the rest and a last
// line without an end. Lines go straight into the collection's blocks, as ReadResultFile's do.
class TResultFileFollower {
 public:
  TResultFileFollower(TLineCollection& lines, TLowMemoryTest lowMemory);
  ~TResultFileFollower();
  TResultFileFollower(const TResultFileFollower&) = delete;
  TResultFileFollower& operator=(const TResultFileFollower&) = delete;

  // Opens FILENAME unless a file is open already; false while it cannot be opened.
  bool Open(const std::string& fileName);
  bool IsOpen() const;

  struct TStep {
    // Complete while nothing went wrong; NotOpened before Open succeeded.
    TReadEnd End = TReadEnd::Complete;
    // The file held nothing more (or reading has ended).
    bool CaughtUp = true;
  };
  // Reads and splits on, until the file holds no more or about LIMIT bytes were taken, so that
  // a caller between events is back soon.
  TStep ReadMore(std::size_t limit);
  // Reads the rest and ends the reading; why it ended. Without COMPACT the item array keeps its
  // spare room, for the caller to give back later (TLineCollection::Compact), once the lines
  // are on screen. Without KEEPUNENDED a last line without its end is dropped: the writer was
  // stopped in the middle of it.
  TReadEnd Finish(bool compact = true, bool keepUnended = true);

  // Hands the open file's descriptor to the caller (-1 when none), who closes it; reading is
  // over then.
  int ReleaseDescriptor();

  // The longest line so far, in cells on screen.
  int Longest() const;
  std::size_t BytesRead() const;

 private:
  struct TState;
  std::unique_ptr<TState> State;
};
