// The result file reader. The file goes into one block of the collection's arena as large as
// the file, one byte in from its start, and is split where it stands: each line's length byte
// goes into the byte before the line, which is the last byte of the previous line end (or the
// spare first byte), so no line is copied or moved. What lines do not use (line ends beyond one
// byte, empty lines, the rest of a line cut at 255 bytes) stays as gaps that the collection
// squeezes out afterwards only when they add up to much (TLineCollection::EndBlock). The block
// is filled a slice at a time and each slice split while it is still in the cache (a large file
// by several threads at once, result_file_slices.h); a line that runs across two slices lies
// whole in the block all the same. Only a file that turns out larger than its size said (or a
// pipe) needs a second block, and only its unfinished line moves; a file larger than 256 MiB is
// read on one thread into pieces of that size the same way. A line not yet ended that grows past
// a megabyte keeps the bytes a line holds and the rest of it is read over in place, so an endless
// line (a file of NULs) costs a bounded piece of memory, not its size. A file that is still growing
// (TResultFileFollower) goes into blocks that double, or grow to what already waits; a backlog
// of a megabyte or more goes to the reader threads too, its block's pages are made ready on
// them a little ahead of the reads, and the last block's unused tail is given back in place at
// the end.
#include "app/results/read/result_file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "app/results/read/result_file_slices.h"
#include "app/results/read/result_line_cells.h"
#include "app/results/read/result_line_ends.h"
#include "framework/core/text.h"

namespace {

// The first guess for a file whose size cannot be told (a pipe): doubled as it fills.
constexpr std::size_t kUnknownSizeGuess = 1024 * 1024;
constexpr std::size_t kSlice = kResultSlice;
// Lines after which the item array grows at once to what the whole file will need, judged
// from the lines so far, rather than doubling (each doubling copies the array and touches new
// memory).
constexpr std::size_t kLinesToJudgeBy = 8 * 1024;
// How many times the item array grows at once when the file's size cannot judge it.
constexpr std::size_t kGrowthWithoutSize = 8;
// Files from this size on are read on several threads (result_file_slices.h).
constexpr std::size_t kParallelFrom = 2 * 1024 * 1024;
// Larger files go into blocks of at most this size, read on one thread: a file that large is
// rare, and its pieces keep the memory it needs to what its lines keep.
constexpr std::size_t kLargestBlock = 256 * 1024 * 1024;
// A line not yet ended that has grown past this many bytes keeps only what a line can hold; the
// rest of it is read over in place, so a file of one endless line needs no more than this.
constexpr std::size_t kLongLineRead = 1024 * 1024;
// A growing file's backlog from this size on is read on those threads too.
constexpr std::size_t kFollowInParallelFrom = 4 * kSlice;
// The size of a huge page of memory, where the system has them.
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// How far ahead of a growing file's reads its block's pages are made ready, and in what steps.
constexpr std::size_t kPrepareAhead = 32 * 1024 * 1024;
constexpr std::size_t kPrepareStep = 2 * 1024 * 1024;

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The file's size, when it can be told (not for a pipe).
std::optional<std::size_t> FileSize(std::FILE* file) {
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    size = std::ftell(file);
  }
  if (std::fseek(file, 0, SEEK_SET) != 0 || size < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(size);
}

enum class TSplitStop { More, Ended, NoMemory };

// Splits the text of one block, which grows from its start as slices are read in.
class TInPlaceSplitter {
 public:
  // EXPECTED is the size of the file, when known.
  TInPlaceSplitter(TLineCollection& lines, const TLowMemoryTest& lowMemory, std::size_t expected)
      : Lines(lines), LowMemory(lowMemory), Expected(expected) {}

  // The text starts at BLOCK + 1, perhaps with the start of a line not yet ended; AFTERCR when
  // the byte before it was a CR that ended a line.
  void Start(std::uint8_t* block, bool afterCr) {
    Done += Walk.LineStart;
    Text = reinterpret_cast<char*>(block + 1);
    Scanned = 0;
    Walk = TLineWalk{0, afterCr ? 0 : kNoLineEnd};
  }

  // Splits what has come in up to FILLED bytes of text; the last line waits for its end unless
  // FINAL. The new bytes are split as a reader thread splits a slice, and taken the same way.
  TSplitStop Feed(std::size_t filled, bool final) {
    if (filled > Scanned) {
      Piece.Longest = LongestLine;
      SplitSlice(Text, Scanned, filled, Piece);
      if (TakeSlice(filled, Piece) == TSplitStop::NoMemory) {
        return TSplitStop::NoMemory;
      }
    }
    if (!final) {
      return TSplitStop::More;
    }
    // The last line, when the file does not end with a line end.
    return Walk.LineStart == filled || Emit(Walk.LineStart, filled, Walk.Tabs)
               ? TSplitStop::Ended
               : TSplitStop::NoMemory;
  }

  // Takes the lines that a reader thread found in the slice of the text up to END
  // (result_file_slices.h), which starts where the text split so far ends, and joins the line
  // that runs into it from before.
  TSplitStop TakeSlice(std::size_t end, TSliceLines& slice) {
    Scanned = end;
    if (slice.OutOfMemory) {
      return TSplitStop::NoMemory;
    }
    if (slice.FirstEnd == kNoLineEnd) {
      Walk.AfterCr = kNoLineEnd;
      Walk.Tabs += slice.TailTabs;
      return TSplitStop::More;
    }
    const std::size_t first = slice.FirstEnd;
    if (slice.FirstEndByte == '\n' && first == Walk.AfterCr) {
      // The LF of a CR LF across the seam.
    } else if (!Emit(Walk.LineStart, first, Walk.Tabs + slice.FirstTabs)) {
      return TSplitStop::NoMemory;
    }
    const std::size_t count = slice.Items.size();
    if (Lines.ItemsLeft() < count && !Grow(end, count)) {
      return TSplitStop::NoMemory;
    }
    Lines.AppendStoredItems(slice.Items.data(), count, slice.TextBytes, slice.StoredBytes);
    slice.Items.clear();
    LongestLine = std::max(LongestLine, slice.Longest);
    Walk.LineStart = slice.TailStart;
    Walk.AfterCr = slice.EndsWithCr ? end : kNoLineEnd;
    Walk.Tabs = slice.TailTabs;
    return TSplitStop::More;
  }

  // The line not yet ended: its bytes from here up to what has been read.
  std::size_t PendingStart() const { return Walk.LineStart; }
  // The text split so far ends at FILLED. When the line not yet ended has more than KEEP bytes
  // of it, it keeps the bytes a line can hold, and the text goes on right behind them (the
  // bytes given up are never looked at again); the new end of the text.
  std::size_t DropLongPending(std::size_t filled, std::size_t keep) {
    if (filled - Walk.LineStart <= keep) {
      return filled;
    }
    const std::size_t end = Walk.LineStart + kMaxLineLength;
    Dropped += filled - end;
    Scanned = end;
    return end;
  }
  bool PendingAfterCr() const { return Walk.AfterCr == Walk.LineStart; }
  int Longest() const { return LongestLine; }

 private:
  // The line TEXT[FROM, TO), which holds TABS tabs.
  bool Emit(std::size_t from, std::size_t to, std::size_t tabs) {
    if (Lines.ItemsFull() && !Grow(from, 1)) {
      return false;
    }
    std::uint8_t* item = CountedLineInPlace(Text, from, to);
    Lines.AppendStored(item);
    if (item != nullptr) {
      LongestLine = LongerShownWidth(LongestLine, std::string_view(Text + from, item[0]), tabs);
    }
    return true;
  }

  // Room for MORE items at least: doubled while few lines are in, then what the file's lines
  // will need at the length of those so far, and a little more. AT is where the next line
  // starts.
  bool Grow(std::size_t at, std::size_t more) {
    if (LowMemory && LowMemory()) {
      return false;
    }
    const std::size_t count = static_cast<std::size_t>(Lines.Count());
    const std::size_t read = Done + Dropped + at;
    std::size_t wanted = 0;
    if (count >= kLinesToJudgeBy && Expected > read) {
      const double per_line = static_cast<double>(read) / static_cast<double>(count);
      const auto left = static_cast<std::size_t>(static_cast<double>(Expected - read) / per_line);
      wanted = count + left + left / 12 + 1024;
    }
    if (wanted == 0) {
      // No size to judge by (a file still being written, a pipe): eight times as many, never
      // step by step. Room not yet filled costs only addresses, but each growth copies the
      // array into fresh memory, which for a long result was much of the time of following
      // it; the spare room goes back at the end (TLineCollection::Compact).
      wanted = std::max<std::size_t>(16, count * kGrowthWithoutSize);
    }
    return Lines.GrowItems(std::max(wanted, count + more));
  }

  TLineCollection& Lines;
  const TLowMemoryTest& LowMemory;
  const std::size_t Expected;
  // Bytes of text before this block's text (in the blocks before it).
  std::size_t Done = 0;
  // Bytes of long lines read over and given up.
  std::size_t Dropped = 0;
  char* Text = nullptr;
  // Bytes looked at so far.
  std::size_t Scanned = 0;
  TLineWalk Walk;
  // The lines of the bytes that Feed splits, kept for its next call.
  TSliceLines Piece;
  int LongestLine = 0;
};

// Reads and splits the first SIZE bytes through a TParallelFill; true with FILLED at SIZE when
// the file held them all and the split went on to the end, else false with END set.
bool SplitInParallel(const std::string& fileName, std::uint8_t* block, std::size_t size,
                     TInPlaceSplitter& splitter, std::size_t& filled, TReadEnd& end) {
  TParallelFill fill(fileName, reinterpret_cast<char*>(block + 1), size);
  if (!fill.Started()) {
    return true;
  }
  for (std::size_t i = 0; i < fill.SliceCount(); ++i) {
    const std::size_t got = fill.Wait(i);
    const bool short_slice = got < std::min(kSlice, size - i * kSlice);
    TSliceLines slice = fill.Take(i);
    TSplitStop stop = splitter.TakeSlice(filled + got, slice);
    filled += got;
    if (stop == TSplitStop::More && short_slice) {
      stop = splitter.Feed(filled, true);
    }
    if (stop == TSplitStop::NoMemory) {
      end = TReadEnd::OutOfMemory;
      return false;
    }
    if (short_slice || stop == TSplitStop::Ended) {
      end = fill.Failed() ? TReadEnd::ReadError : TReadEnd::Complete;
      return false;
    }
  }
  return true;
}

// A block of SIZE bytes; null when memory is low or short. A large one is kept to small pages:
// on a machine whose free memory goes back to its host (a virtual machine), a fresh huge page
// costs the host's work of providing 2 MB before the fault returns, which after a pause between
// searches made the read of a 350 MB result five times slower than with small pages.
std::uint8_t* NewBlock(const TLowMemoryTest& lowMemory, std::size_t size) {
  if (lowMemory && lowMemory()) {
    return nullptr;
  }
  auto* block = static_cast<std::uint8_t*>(std::malloc(size));
#if defined(MADV_NOHUGEPAGE)
  if (block != nullptr && size >= 2 * kHugePage) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first) {
      static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE));
    }
  }
#endif
  return block;
}

// The block is full: its unfinished line moves to the start of a block twice the size (or
// large enough for the WAITING bytes known to follow), which the splitter then goes on in.
// False when the memory for it could not be had.
bool MoveToLargerBlock(TLineCollection& lines, const TLowMemoryTest& lowMemory,
                       TInPlaceSplitter& splitter, std::uint8_t*& block, std::size_t& size,
                       std::size_t& filled, std::size_t waiting = 0,
                       std::size_t largest = static_cast<std::size_t>(-1)) {
  const std::size_t pending = filled - splitter.PendingStart();
  const std::size_t larger_size =
      std::max({std::min(size * 2, largest), pending + kSlice + 2, pending + waiting + 2});
  std::uint8_t* larger = NewBlock(lowMemory, larger_size);
  if (larger == nullptr) {
    return false;
  }
  std::memcpy(larger + 1, block + 1 + splitter.PendingStart(), pending);
  // The full block may be squeezed (and so moved) once no more lines go into it.
  lines.EndBlock();
  if (!lines.TakeBlock(larger, larger_size)) {
    return false;
  }
  block = larger;
  size = larger_size;
  filled = pending;
  splitter.Start(block, splitter.PendingAfterCr());
  return true;
}

// Reads and splits the whole file; what ended it.
TReadEnd ReadAndSplit(const std::string& fileName, std::FILE* file, TLineCollection& lines,
                      const TLowMemoryTest& lowMemory, TInPlaceSplitter& splitter, std::size_t size,
                      bool sizeKnown) {
  std::uint8_t* block = NewBlock(lowMemory, size);
  if (block == nullptr || !lines.TakeBlock(block, size)) {
    return TReadEnd::OutOfMemory;
  }
  splitter.Start(block, false);
  std::size_t filled = 0;
  if (sizeKnown && size - 2 >= kParallelFrom) {
    TReadEnd end = TReadEnd::Complete;
    if (!SplitInParallel(fileName, block, size - 2, splitter, filled, end)) {
      return end;
    }
    // What the file holds beyond the size it had, if anything, comes the usual way.
    if (std::fseek(file, static_cast<long>(filled), SEEK_SET) != 0) {
      return splitter.Feed(filled, true) == TSplitStop::NoMemory ? TReadEnd::OutOfMemory
                                                                 : TReadEnd::ReadError;
    }
  }
  for (;;) {
    const std::size_t room = size - 1 - filled;
    const std::size_t want = std::min(room, kSlice);
    const std::size_t got = std::fread(block + 1 + filled, 1, want, file);
    filled += got;
    if (got < want) {
      const bool failed = std::ferror(file) != 0;
      const TSplitStop stop = splitter.Feed(filled, true);
      if (stop == TSplitStop::NoMemory) {
        return TReadEnd::OutOfMemory;
      }
      return failed ? TReadEnd::ReadError : TReadEnd::Complete;
    }
    const TSplitStop stop = splitter.Feed(filled, false);
    if (stop != TSplitStop::More) {
      return stop == TSplitStop::Ended ? TReadEnd::Complete : TReadEnd::OutOfMemory;
    }
    filled = splitter.DropLongPending(filled, kLongLineRead);
    if (filled < size - 1) {
      continue;
    }
    // Larger than told (or a pipe), or a file read in pieces: the unfinished line moves to a
    // block twice the size, or the next piece.
    if (!MoveToLargerBlock(lines, lowMemory, splitter, block, size, filled, 0, kLargestBlock)) {
      return TReadEnd::OutOfMemory;
    }
  }
}

}  // namespace

TReadResult ReadResultFile(const std::string& fileName, TLineCollection& lines,
                           const TLowMemoryTest& lowMemory) {
  TReadResult result;
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (file == nullptr) {
    result.End = TReadEnd::NotOpened;
    return result;
  }
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const std::optional<std::size_t> file_size = FileSize(file.get());
  TInPlaceSplitter splitter(lines, lowMemory, file_size.value_or(0));
  // One spare byte in front for the first length byte, one behind so that the read which
  // finds the end is not a read of nothing that still has to be made.
  // A file up to the largest block goes into one block of its size; a larger one into pieces.
  const bool whole = file_size.has_value() && *file_size <= kLargestBlock;
  const std::size_t first_block =
      std::min(file_size.value_or(kUnknownSizeGuess), kLargestBlock) + 2;
  result.End = ReadAndSplit(fileName, file.get(), lines, lowMemory, splitter, first_block, whole);
  lines.EndBlock();
  lines.Compact();
  result.Longest = splitter.Longest();
  return result;
}

// Makes the pages of a growing file's block ready ahead of the reads, on a reader thread: each
// fresh page costs a fault and its clearing by the system, which a read into it would pay on
// the thread that follows the file, the one that holds up the last line. The pages are only
// made present; their bytes are not touched, so a step that runs late changes no line. Stop
// waits for the steps at work and lets no later one run, so the tail that a trim gives back
// stays given back.
class TPagesAhead {
 public:
  // Asks for the pages of BLOCK up to TO (bytes from its start) that are not yet asked for.
  void Extend(std::uint8_t* block, std::size_t to) {
#if defined(MADV_POPULATE_WRITE)
    if (block != Block) {
      Block = block;
      Asked = 0;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    while (Asked < to) {
      const std::size_t end = std::min(to, Asked + kPrepareStep);
      // Whole pages inside the block only; the pages at its edges fill as they are read into.
      const std::uintptr_t from = (start + Asked + page - 1) & ~(page - 1);
      const std::uintptr_t until = (start + end) & ~(page - 1);
      Asked = end;
      if (until > from) {
        RunAside([shared = Shared, from, until] {
          std::shared_lock<std::shared_mutex> lock(shared->Mutex);
          if (shared->Live) {
            static_cast<void>(
                madvise(reinterpret_cast<void*>(from), until - from, MADV_POPULATE_WRITE));
          }
        });
      }
    }
#else
    static_cast<void>(block);
    static_cast<void>(to);
#endif
  }

  void Stop() {
    std::unique_lock<std::shared_mutex> lock(Shared->Mutex);
    Shared->Live = false;
  }

 private:
  struct TShared {
    std::shared_mutex Mutex;
    bool Live = true;
  };
  std::shared_ptr<TShared> Shared = std::make_shared<TShared>();
  std::uint8_t* Block = nullptr;
  std::size_t Asked = 0;
};

struct TResultFileFollower::TState {
  TState(TLineCollection& lines, TLowMemoryTest lowMemory)
      : Lines(lines), LowMemory(std::move(lowMemory)), Splitter(Lines, LowMemory, 0) {}
  ~TState() { Ahead.Stop(); }

  TLineCollection& Lines;
  const TLowMemoryTest LowMemory;
  TInPlaceSplitter Splitter;
  int Descriptor = -1;
  std::uint8_t* Block = nullptr;
  std::size_t Size = 0;
  std::size_t Filled = 0;
  std::size_t BytesRead = 0;
  TReadEnd End = TReadEnd::Complete;
  bool Finished = false;
  // False once no reader thread could be started: the rest is read on this one.
  bool Parallel = true;
  TPagesAhead Ahead;

  // The bytes the file holds beyond those read so far (0 when it cannot be told).
  std::size_t Waiting() const {
    struct stat status {};
    if (fstat(Descriptor, &status) != 0 || status.st_size < 0 ||
        static_cast<std::size_t>(status.st_size) <= BytesRead) {
      return 0;
    }
    return static_cast<std::size_t>(status.st_size) - BytesRead;
  }

  // Reads the next SIZE bytes, which the file holds, on reader threads and splits them; the
  // bytes taken (0 when no thread could start). End is set when reading or memory failed.
  std::size_t ReadInParallel(std::size_t size) {
    TParallelFill fill(Descriptor, BytesRead, reinterpret_cast<char*>(Block + 1), Filled, size);
    if (!fill.Started()) {
      Parallel = false;
      return 0;
    }
    std::size_t taken = 0;
    for (std::size_t i = 0; i < fill.SliceCount(); ++i) {
      const std::size_t got = fill.Wait(i);
      TSliceLines slice = fill.Take(i);
      const TSplitStop stop = Splitter.TakeSlice(Filled + got, slice);
      Filled += got;
      BytesRead += got;
      taken += got;
      if (stop == TSplitStop::NoMemory) {
        End = TReadEnd::OutOfMemory;
        break;
      }
      if (got < std::min(kSlice, size - i * kSlice)) {
        // The file held less than it said: what it holds is read the usual way.
        if (fill.Failed()) {
          End = TReadEnd::ReadError;
        }
        break;
      }
    }
    // The descriptor reads on behind what the threads took.
    if (lseek(Descriptor, static_cast<off_t>(BytesRead), SEEK_SET) < 0) {
      End = TReadEnd::ReadError;
    }
    return taken;
  }
};

TResultFileFollower::TResultFileFollower(TLineCollection& lines, TLowMemoryTest lowMemory)
    : State(std::make_unique<TState>(lines, std::move(lowMemory))) {}

TResultFileFollower::~TResultFileFollower() {
  if (State->Descriptor >= 0) {
    close(State->Descriptor);
  }
}

bool TResultFileFollower::Open(const std::string& fileName) {
  if (State->Descriptor < 0) {
    State->Descriptor = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  return State->Descriptor >= 0;
}

bool TResultFileFollower::IsOpen() const { return State->Descriptor >= 0; }

TResultFileFollower::TStep TResultFileFollower::ReadMore(std::size_t limit) {
  TState& s = *State;
  if (s.Descriptor < 0 || s.End != TReadEnd::Complete || s.Finished) {
    return {s.Descriptor < 0 && s.End == TReadEnd::Complete ? TReadEnd::NotOpened : s.End, true};
  }
  if (s.Block == nullptr) {
    // As large as what already waits, when that is more than the first guess.
    s.Size = std::max(kUnknownSizeGuess, s.Waiting()) + 2;
    s.Block = NewBlock(s.LowMemory, s.Size);
    if (s.Block == nullptr || !s.Lines.TakeBlock(s.Block, s.Size)) {
      s.Block = nullptr;
      s.End = TReadEnd::OutOfMemory;
      return {s.End, true};
    }
    s.Splitter.Start(s.Block, false);
  }
  std::size_t taken = 0;
  while (taken < limit) {
    const std::size_t waiting = s.Waiting();
    if (s.Size - 1 - s.Filled == 0 &&
        !MoveToLargerBlock(s.Lines, s.LowMemory, s.Splitter, s.Block, s.Size, s.Filled, waiting)) {
      s.End = TReadEnd::OutOfMemory;
      return {s.End, true};
    }
    s.Ahead.Extend(s.Block, std::min(s.Size, 1 + s.Filled + kPrepareAhead));
    const std::size_t room = s.Size - 1 - s.Filled;
    if (waiting >= kFollowInParallelFrom && room >= kFollowInParallelFrom && s.Parallel) {
      // A backlog (the writer is ahead): read and split it on several threads, as a whole
      // file is.
      const std::size_t most = std::max(limit - taken, kFollowInParallelFrom);
      const std::size_t got = s.ReadInParallel(std::min({waiting, room, most}));
      taken += got;
      if (s.End != TReadEnd::Complete) {
        return {s.End, true};
      }
      if (got > 0) {
        continue;
      }
    }
    const std::size_t want = std::min(room, kSlice);
    const ssize_t got = read(s.Descriptor, s.Block + 1 + s.Filled, want);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      s.End = TReadEnd::ReadError;
      return {s.End, true};
    }
    if (got == 0) {
      return {s.End, true};
    }
    s.Filled += static_cast<std::size_t>(got);
    s.BytesRead += static_cast<std::size_t>(got);
    taken += static_cast<std::size_t>(got);
    if (s.Splitter.Feed(s.Filled, false) == TSplitStop::NoMemory) {
      s.End = TReadEnd::OutOfMemory;
      return {s.End, true};
    }
  }
  return {s.End, false};
}

TReadEnd TResultFileFollower::Finish(bool compact, bool keepUnended) {
  TState& s = *State;
  if (s.Finished) {
    return s.End;
  }
  while (s.Descriptor >= 0 && !ReadMore(kSlice * 64).CaughtUp) {
  }
  if (s.Block != nullptr && s.End == TReadEnd::Complete &&
      s.Splitter.Feed(s.Filled, keepUnended) == TSplitStop::NoMemory) {
    s.End = TReadEnd::OutOfMemory;
  }
  s.Finished = true;
  s.Ahead.Stop();
  if (s.Block != nullptr) {
    // The block doubled as the file grew and is larger than it: its tail is given back, not
    // its lines copied into a block of their size. A dropped last line goes with it.
    s.Lines.TrimLastBlock(1 + (keepUnended ? s.Filled : s.Splitter.PendingStart()));
  }
  s.Lines.EndBlock();
  if (compact) {
    s.Lines.Compact();
  }
  return s.End;
}

int TResultFileFollower::ReleaseDescriptor() {
  const int descriptor = State->Descriptor;
  State->Descriptor = -1;
  State->Finished = true;
  State->Ahead.Stop();
  return descriptor;
}

int TResultFileFollower::Longest() const { return State->Splitter.Longest(); }

std::size_t TResultFileFollower::BytesRead() const { return State->BytesRead; }
