// The searcher: reads a file (or one slice of a big file) in large pieces, splits them into whole
// lines, runs a scanner over each piece and keeps the lines that the options select, with their
// line numbers relative to the slice. The walk (walker.h) decides which files and slices exist;
// the printer (printer.h) formats what is kept here.
#ifndef GREP_SEARCHER_H_
#define GREP_SEARCHER_H_

#include <sys/types.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grep/context_lines.h"
#include "grep/matcher.h"
#include "grep/options.h"

namespace grepcom {

struct LineRecord {
  uint64_t Line;    // 0-based, counted from the slice's first line
  uint64_t Offset;  // into UnitResult::Text
  uint64_t Length;  // without the "\n" that follows each line in Text
};

// A line too long to keep, printed by reading it again from its source: the file itself, or for
// input that cannot be read twice, a temporary file it was copied to as it was searched. A file
// printed on another thread than the one that searched it is opened again by name there, as
// each thread has a descriptor table of its own.
struct LongLineRecord {
  uint64_t Line;    // as LineRecord::Line
  uint64_t Offset;  // in the source
  uint64_t Length;
  bool Context = false;  // shown around a selected line, not selected itself
};
struct LineSource {
  explicit LineSource(int fd) : Fd(fd) {}
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;
  // Closes Fd; the file is to be opened again by `name`, which must still lead to it.
  void ReopenByName(std::string name, dev_t device, ino_t inode);
  // Fd, or the file opened again (to be closed by the caller); -1 with errno set.
  int OpenForReading() const;
  int Fd;             // -1 once it is to be opened again by Name
  uint64_t Size = 0;  // bytes copied so far, for a temporary file
  std::string Name;
  dev_t Device = 0;
  ino_t Inode = 0;
};

// What one slice of a file yielded.
struct UnitResult {
  std::vector<LineRecord> Lines;
  std::vector<LineRecord> Context;  // the lines around them, with context lines asked for
  std::vector<LongLineRecord> LongLines;
  std::shared_ptr<LineSource> Source;  // set when LongLines is not empty
  std::string Text;       // the kept lines, each followed by "\n", so they print as they stand
  uint64_t Selected = 0;  // lines selected (matching, or not matching with v)
  // Line ends in the slice, counted when line numbers are shown; for a whole file, only up to
  // its last selected line, as nothing behind it needs a number.
  uint64_t Newlines = 0;
  bool Binary = false;
  bool Stopped = false;  // the first selected line was enough
  // The lines were formatted where they were searched (Printer::FormatSlice), Lines and Text
  // let go of.
  bool LinesFormatted = false;
  std::string Error;
  // The file bytes whose lines the slice owns. When line ends behind the slice's last match
  // were not counted (NewlinesKnown false), CountLineEnds over this range gives Newlines later,
  // should a later slice need numbers at all.
  uint64_t OwnedStart = 0;
  uint64_t OwnedEnd = 0;
  bool NewlinesKnown = true;
};

struct SearchMode {
  enum class Collect { kLines, kCount, kFirst };
  Collect What = Collect::kLines;
  bool Invert = false;
  bool LineNumbers = false;
  bool CheckBinary = true;
  int Context = -1;  // lines around each selected one; from 0 on, line numbers are counted
};
SearchMode ModeFor(const Options& options);

// The lines of a file that a slice owns: those that start in [Start, End). Reads stop at
// FileSize for files that can seek; others are read to their end.
struct UnitRange {
  bool Seekable = true;
  uint64_t Start = 0;
  uint64_t End = UINT64_MAX;
  uint64_t FileSize = UINT64_MAX;
};

class Searcher {
 public:
  // The piece read at a time, and the slice size that a big file is cut into.
  static constexpr size_t kPiece = 64 * 1024;
  static constexpr uint64_t kSliceSize = 8 * 1024 * 1024;
  // Slices of a big file whose lines are printed as they come are smaller, as the slices
  // searched ahead of the printing hold their lines.
  static constexpr uint64_t kStreamSliceSize = 2 * 1024 * 1024;
  // A line longer than this is searched piece by piece through the engine's streaming mode
  // instead of being held whole, so the buffer stays bounded whatever the input.
  static constexpr size_t kLongLine = 4 * 1024 * 1024;

  Searcher(Scanner& scanner, SearchMode mode);
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // Searches whole lines in memory (the last one may lack its line end), continuing the line
  // count of `result`. `more_follows` tells whether lines after the block still need numbers,
  // so that line ends behind the last match are counted only then.
  void SearchBlock(const char* data, size_t length, UnitResult& result, bool more_follows = true);

  // Searches the slice `range` of the open file `fd`. `stop`, when set by another slice, ends
  // the search early. With `count_slice_lines` off, a slice that is not the file's last leaves
  // its line ends behind the last match uncounted.
  // `preloaded` bytes of a range that starts at 0 are in the buffer already (ReadFirstPiece).
  void SearchFile(int fd, const UnitRange& range, UnitResult& result,
                  const std::atomic<bool>* stop = nullptr, bool count_slice_lines = true,
                  size_t preloaded = 0);

  // Reads the first piece of the file into the buffer; returns the bytes read, fewer than
  // kPiece only when that is the whole file, or -1 with errno set.
  ssize_t ReadFirstPiece(int fd);

  // Called in SearchFile whenever the kept lines have grown large, to print and drop them.
  void SetDrain(std::function<void(UnitResult&)> drain) { drain_ = std::move(drain); }
  static constexpr size_t kDrainSize = 1024 * 1024;

  // The read buffer, at least `size` bytes, for other use between searches (a worker lists
  // directories in it), so that a thread touches one buffer only.
  char* Room(size_t size) {
    Reserve(size);
    return buffer_;
  }

  // The bytes read from files so far, a measure of the work done.
  uint64_t BytesRead() const { return bytes_read_; }

  // The number of line ends in the file's bytes [from, to).
  uint64_t CountLineEnds(int fd, uint64_t from, uint64_t to, std::string& error);

 private:
  void Reserve(size_t size);
  void ScanBlock(const char* data, size_t length, UnitResult& result, bool more_follows);
  bool KeepSource(int fd, UnitResult& result);
  bool SearchLongLine(int fd, const UnitRange& range, uint64_t& position, size_t& begin,
                      size_t& length, bool& at_end, UnitResult& result);
  void Select(const char* data, size_t length, uint64_t line, size_t start, size_t end,
              UnitResult& result);
  void SelectGap(const char* data, size_t length, uint64_t& line, size_t start, size_t end,
                 UnitResult& result);

  // Line ends of a file's pieces that held no selected line are counted only once a later piece
  // has one: most files match nowhere, and their counts would never be used. [From, To) of Fd.
  struct UncountedLines {
    bool Active = false;
    int Fd = -1;
    uint64_t From = 0;
    uint64_t To = 0;
  };
  void CountUncounted(UnitResult& result);

  Scanner& scanner_;
  SearchMode mode_;
  bool defer_counts_ = false;  // in the current SearchFile
  uint64_t block_offset_ = 0;  // the file offset of the block being searched
  int block_fd_ = -1;
  UncountedLines uncounted_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  std::vector<std::pair<size_t, size_t>> matches_;
  std::function<void(UnitResult&)> drain_;
  // With context lines asked for, selected lines are gathered as spans and handed over, block by
  // block.
  std::unique_ptr<ContextCollector> context_;
  std::vector<SelectedSpan> spans_;
  uint64_t bytes_read_ = 0;
};

}  // namespace grepcom

#endif  // GREP_SEARCHER_H_
