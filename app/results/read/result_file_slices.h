// Slices of a result file's text, for its reader (result_file_reader.h): the marks of the bytes
// that end lines, and TParallelFill, which reads a large file into memory on several threads
// (a few, started once and kept for every fill). Each thread has a stream of its own, takes the
// next slice that nobody has taken and splits the lines that start and end in it (SplitSlice)
// while the slice is still in its cache; the reader then takes the slices in file order and
// joins the lines that cross from one to the next. Reading a large file into new memory is mostly
// the system's work of providing that memory, which goes on in parallel like the split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/results/read/result_line_ends.h"

// One read, split before the next: small enough to stay in the cache.
inline constexpr std::size_t kResultSlice = 256 * 1024;
// The threads that read slices, at most; started once, at the first fill.
inline constexpr unsigned kSliceReaderThreads = 4;

// What a slice holds of the lines that start in it behind its first line end and end in it.
struct TSliceLines {
  // Counted lines (their length bytes written) and nil for empty ones, in file order.
  std::vector<void*> Items;
  std::size_t TextBytes = 0;
  std::size_t StoredBytes = 0;
  // Where the first line end is and which byte it is; what stands before it belongs to a line
  // that began before the slice.
  std::size_t FirstEnd = kNoLineEnd;
  char FirstEndByte = 0;
  // The tabs before the first line end.
  std::size_t FirstTabs = 0;
  // Where the line that the slice leaves unfinished starts, and its tabs in the slice.
  std::size_t TailStart = 0;
  std::size_t TailTabs = 0;
  // The slice's last byte is a CR: an LF that starts the next one belongs to it.
  bool EndsWithCr = false;
  bool OutOfMemory = false;
  // The widest of its lines, at least what it was before the split.
  int Longest = 0;
};

// Starts the reader threads now rather than at the first fill, so that the first large result
// does not wait for them; they wait for work without waking.
void StartSliceReaders();

// Runs JOB(0) to JOB(COUNT - 1), on this thread and the reader threads at once, and returns when
// all have run.
void RunOnReaders(std::size_t count, const std::function<void(std::size_t)>& job);

// Runs WORK once on one of the reader threads, soon: work that would hold up the caller (closing
// the last descriptor of a large file, which gives back its pages) without a thread of its own
// for it. Runs it here when no reader thread could be started.
void RunAside(std::function<void()> work);

// Splits TEXT[BEGIN, END) into LINES by the one line rule (result_line_ends.h), writing each
// line's length byte before it. LINES' items and counts are set anew.
void SplitSlice(char* text, std::size_t begin, std::size_t end, TSliceLines& lines);

class TParallelFill {
 public:
  // Fills TEXT[0, SIZE) from the start of FILENAME.
  TParallelFill(const std::string& fileName, char* text, std::size_t size);
  // Fills TEXT[AT, AT + SIZE) from the open file DESCRIPTOR's bytes from FILEOFFSET on (a file
  // that is still growing, read on where its reader stands); slices count from AT, and the
  // descriptor's own position is left as it was.
  TParallelFill(int descriptor, std::size_t fileOffset, char* text, std::size_t at,
                std::size_t size);
  // Waits for the slices being read into the text; the ones not yet begun are left.
  ~TParallelFill();
  TParallelFill(const TParallelFill&) = delete;
  TParallelFill& operator=(const TParallelFill&) = delete;

  // False when no reader thread could be started: nothing is read then.
  bool Started() const { return Threads > 0; }
  std::size_t SliceCount() const;
  // Waits for slice I, reading slices not yet taken meanwhile, and gives the bytes it holds:
  // less than a slice when the file ended there or a read failed (Failed then).
  std::size_t Wait(std::size_t i);
  // The lines of slice I, once waited for, handed over (the fill keeps none of them).
  TSliceLines Take(std::size_t i);
  bool Failed() const;

 private:
  // What the reader threads share with this object, and keep while they still run.
  struct TShared;
  // Reads and splits up to MOST slices that nobody has taken; false when none was left.
  static bool ReadSlices(const std::shared_ptr<TShared>& shared, std::size_t most);
  void Queue();

  std::shared_ptr<TShared> Shared;
  unsigned Threads = 0;
};
