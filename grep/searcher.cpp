// Reading and line splitting. A slice owns the lines that start inside it, so slices of one file
// can be searched on different threads and their lines still join up: a slice first skips the
// line that began before it and reads past its end to finish its last line. The scanner reports
// match ends only; each end is turned into its line once, and when one line keeps matching the
// scan restarts behind it instead of hearing every match.
#include "grep/searcher.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "grep/line_count.h"
#include "grep/out_of_memory.h"
#include "grep/utf8.h"

namespace grepcom {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// Matches heard on one line before the scan restarts behind it.
constexpr int kRedundantLimit = 32;

class LineCollector : public MatchSink {
 public:
  LineCollector(const char* data, size_t length, bool first_only,
                std::vector<std::pair<size_t, size_t>>& lines)
      : data_(data), length_(length), first_only_(first_only), lines_(lines) {}

  bool OnMatch(size_t end_in_scan) override {
    size_t end = Base + end_in_scan;
    if (current_end_ != kNone && end <= current_end_) {
      if (++redundant_ > kRedundantLimit) {
        Restart = current_end_ + 1;
        return false;
      }
      return true;
    }
    if (end == length_ && data_[length_ - 1] == '\n') {
      return true;  // the empty place behind the last line end is no line
    }
    const void* previous = memrchr(data_ + Base, '\n', end - Base);
    size_t start = previous ? static_cast<const char*>(previous) - data_ + 1 : Base;
    const void* next = std::memchr(data_ + end, '\n', length_ - end);
    size_t line_end = next ? static_cast<const char*>(next) - data_ : length_;
    lines_.emplace_back(start, line_end);
    current_end_ = line_end;
    redundant_ = 0;
    return !first_only_;
  }

  size_t Base = 0;
  size_t Restart = kNone;

 private:
  const char* data_;
  size_t length_;
  bool first_only_;
  std::vector<std::pair<size_t, size_t>>& lines_;
  size_t current_end_ = kNone;
  int redundant_ = 0;
};

}  // namespace

SearchMode ModeFor(const Options& options) {
  SearchMode mode;
  if (options.NamesOnly && !options.Verbose) {
    mode.What = SearchMode::Collect::kFirst;
  } else if (options.CountOnly || options.NamesOnly) {
    mode.What = SearchMode::Collect::kCount;
  }
  mode.Invert = options.Invert;
  mode.LineNumbers = options.LineNumbers && mode.What == SearchMode::Collect::kLines;
  mode.CheckBinary = mode.What == SearchMode::Collect::kLines;
  if (mode.What == SearchMode::Collect::kLines && options.ContextLines >= 0) {
    mode.Context = options.ContextLines;
    mode.LineNumbers = true;  // groups are told apart by their numbers
  }
  return mode;
}

Searcher::Searcher(Scanner& scanner, SearchMode mode) : scanner_(scanner), mode_(mode) {
  if (mode_.Context > 0) {
    context_ = std::make_unique<ContextCollector>(static_cast<uint32_t>(mode_.Context));
  }
}

Searcher::~Searcher() { std::free(buffer_); }

void Searcher::Reserve(size_t size) {
  if (size <= capacity_) {
    return;
  }
  size_t capacity = capacity_ == 0 ? kPiece + 4096 : capacity_;
  while (capacity < size) {
    capacity *= 2;
  }
  // Page-aligned: the kernel copies file data into it markedly faster than into a buffer at an
  // arbitrary offset.
  void* grown = nullptr;
  if (posix_memalign(&grown, 4096, capacity) != 0) {
    OutOfMemory();
  }
  if (buffer_ != nullptr) {
    std::memcpy(grown, buffer_, capacity_);
    std::free(buffer_);
  }
  buffer_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void Searcher::Select(const char* data, size_t length, uint64_t line, size_t start, size_t end,
                      UnitResult& result) {
  ++result.Selected;
  if (mode_.What == SearchMode::Collect::kFirst) {
    result.Stopped = true;
    return;
  }
  if (mode_.What != SearchMode::Collect::kLines || result.Binary) {
    return;
  }
  if (context_) {
    spans_.push_back({line, start, end});
    return;
  }
  // A carriage return before the line end is not part of the line's text.
  if (end < length && end > start && data[end - 1] == '\r') {
    --end;
  }
  result.Lines.push_back({line, result.Text.size(), end - start});
  result.Text.append(data + start, end - start);
  result.Text += '\n';
}

void Searcher::SelectGap(const char* data, size_t length, uint64_t& line, size_t start, size_t end,
                         UnitResult& result) {
  if (start >= end) {
    return;
  }
  bool each_line = mode_.LineNumbers || mode_.What != SearchMode::Collect::kCount;
  if (!each_line) {
    result.Selected += CountNewlines(data + start, end - start) + (data[end - 1] != '\n');
    return;
  }
  size_t pos = start;
  while (pos < end && !result.Stopped) {
    const void* next = std::memchr(data + pos, '\n', end - pos);
    size_t line_end = next ? static_cast<const char*>(next) - data : end;
    Select(data, length, line, pos, line_end, result);
    if (next == nullptr) {
      break;
    }
    ++line;
    pos = line_end + 1;
  }
}

void Searcher::SearchBlock(const char* data, size_t length, UnitResult& result, bool more_follows) {
  if (length == 0) {
    return;
  }
  if (!context_) {
    ScanBlock(data, length, result, more_follows);
    return;
  }
  uint64_t first_line = result.Newlines;
  spans_.clear();
  ScanBlock(data, length, result, more_follows);
  context_->Collect(data, length, first_line, spans_, more_follows, result.Newlines, result);
}

void Searcher::ScanBlock(const char* data, size_t length, UnitResult& result, bool more_follows) {
  if (mode_.CheckBinary && !result.Binary && std::memchr(data, 0, length) != nullptr) {
    result.Binary = true;
  }
  bool first_only = mode_.What == SearchMode::Collect::kFirst && !mode_.Invert;
  matches_.clear();
  if (scanner_.MatchesEveryLine()) {
    if (!mode_.Invert && !mode_.LineNumbers && mode_.What == SearchMode::Collect::kCount) {
      result.Selected += CountNewlines(data, length) + (data[length - 1] != '\n');
      return;
    }
    uint64_t line = result.Newlines;
    if (!mode_.Invert) {
      SelectGap(data, length, line, 0, length, result);
      result.Newlines = line;
    } else if (mode_.LineNumbers && more_follows) {
      result.Newlines += CountNewlines(data, length);
    }
    return;
  }
  LineCollector collector(data, length, first_only, matches_);
  size_t offset = 0;
  while (offset < length) {
    collector.Base = offset;
    collector.Restart = kNone;
    if (!scanner_.Scan(data + offset, length - offset, collector)) {
      result.Error = "the search engine failed";
      return;
    }
    offset = collector.Restart;
  }
  if (!matches_.empty() && uncounted_.Active) {
    CountUncounted(result);
  }
  uint64_t line = result.Newlines;
  size_t pos = 0;
  for (auto [start, end] : matches_) {
    if (mode_.Invert) {
      SelectGap(data, length, line, pos, start, result);
    } else {
      if (mode_.LineNumbers) {
        line += CountNewlines(data + pos, start - pos);
      }
      Select(data, length, line, start, end, result);
    }
    if (result.Stopped) {
      return;
    }
    line += end < length;
    pos = end < length ? end + 1 : length;
  }
  if (mode_.Invert) {
    SelectGap(data, length, line, pos, length, result);
  } else if (mode_.LineNumbers && more_follows) {
    if (defer_counts_) {
      if (!uncounted_.Active) {
        uncounted_ = {true, block_fd_, block_offset_ + pos, 0};
      }
      uncounted_.To = block_offset_ + length;
    } else {
      line += CountNewlines(data + pos, length - pos);
    }
  }
  result.Newlines = line;
}

void Searcher::CountUncounted(UnitResult& result) {
  // The block being searched is in buffer_, so the bytes are read again into one of their own;
  // they were just read, and come from the page cache.
  constexpr size_t kChunk = 64 * 1024;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  uint64_t from = uncounted_.From;
  while (from < uncounted_.To) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, uncounted_.To - from));
    ssize_t got = pread(uncounted_.Fd, chunk.get(), want, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      result.Error = got < 0 ? std::strerror(errno) : "the file shrank while it was searched";
      break;
    }
    result.Newlines += CountNewlines(chunk.get(), static_cast<size_t>(got));
    from += static_cast<uint64_t>(got);
  }
  uncounted_.Active = false;
}

uint64_t Searcher::CountLineEnds(int fd, uint64_t from, uint64_t to, std::string& error) {
  Reserve(kPiece);
  uint64_t count = 0;
  while (from < to) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(capacity_, to - from));
    ssize_t got = pread(fd, buffer_, want, from);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      if (got < 0) {
        error = std::strerror(errno);
      }
      break;
    }
    count += CountNewlines(buffer_, static_cast<size_t>(got));
    from += static_cast<uint64_t>(got);
  }
  return count;
}

LineSource::~LineSource() {
  if (Fd >= 0) {
    close(Fd);
  }
}

void LineSource::ReopenByName(std::string name, dev_t device, ino_t inode) {
  if (Fd >= 0) {
    close(Fd);
  }
  Fd = -1;
  Name = std::move(name);
  Device = device;
  Inode = inode;
}

int LineSource::OpenForReading() const {
  if (Fd >= 0) {
    return Fd;
  }
  int fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || info.st_dev != Device || info.st_ino != Inode)) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

namespace {

bool WriteAll(int fd, const char* data, size_t length, uint64_t offset) {
  while (length > 0) {
    ssize_t written = pwrite(fd, data, length, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    data += written;
    length -= static_cast<size_t>(written);
    offset += static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace

// A long line of a seekable file is read again from a copy of its descriptor.
bool Searcher::KeepSource(int fd, UnitResult& result) {
  if (!result.Source) {
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
      result.Error = std::strerror(errno);
      return false;
    }
    result.Source = std::make_shared<LineSource>(copy);
  }
  return true;
}

// The buffer holds the start of the line at `begin`, with no line end yet. Reads on, piece by
// piece into the start of the buffer, until the line ends; leaves the buffer holding what
// follows the line end at `begin`. The text mode is chosen by the line's first piece.
bool Searcher::SearchLongLine(int fd, const UnitRange& range, uint64_t& position, size_t& begin,
                              size_t& length, bool& at_end, UnitResult& result) {
  uint64_t line_start = position + begin;
  bool utf8 = IsValidUtf8(buffer_ + begin, std::min(length - begin, kPiece));
  std::unique_ptr<LineStream> stream = scanner_.StartLine(utf8);
  if (!stream) {
    result.Error = "the search engine failed";
    return false;
  }
  bool keep = mode_.What == SearchMode::Collect::kLines;
  if (keep && !range.Seekable && !result.Source) {
    const char* directory = getenv("TMPDIR");
    int spill =
        open(directory && *directory ? directory : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spill < 0) {
      result.Error = std::string("cannot keep a long line: ") + std::strerror(errno);
      return false;
    }
    result.Source = std::make_shared<LineSource>(spill);
  }
  uint64_t spill_start = keep && !range.Seekable ? result.Source->Size : 0;
  uint64_t line_length = 0;
  char last_byte = 0;
  bool failed = false;
  auto take = [&](const char* data, size_t count) {
    if (count == 0 || failed) {
      return;
    }
    if (mode_.CheckBinary && !result.Binary && std::memchr(data, 0, count) != nullptr) {
      result.Binary = true;
    }
    if (!stream->Matched && !stream->Feed(data, count)) {
      result.Error = "the search engine failed";
      failed = true;
    }
    if (keep && !range.Seekable && !result.Binary) {
      if (!WriteAll(result.Source->Fd, data, count, result.Source->Size)) {
        result.Error = std::string("cannot keep a long line: ") + std::strerror(errno);
        failed = true;
      }
      result.Source->Size += count;
    }
    line_length += count;
    last_byte = data[count - 1];
  };
  take(buffer_ + begin, length - begin);
  bool ended = false;
  begin = length;
  while (!at_end && !failed) {
    position += length;
    length = 0;
    begin = 0;
    size_t want = capacity_;
    if (range.Seekable) {
      uint64_t remaining = range.FileSize > position ? range.FileSize - position : 0;
      want = static_cast<size_t>(std::min<uint64_t>(want, remaining));
    }
    ssize_t got = 0;
    if (want > 0) {
      got = range.Seekable ? pread(fd, buffer_, want, static_cast<off_t>(position))
                           : read(fd, buffer_, want);
    }
    bytes_read_ += got > 0 ? static_cast<uint64_t>(got) : 0;
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      result.Error = std::strerror(errno);
      return false;
    }
    length = static_cast<size_t>(got);
    at_end = got == 0 || (range.Seekable && position + length >= range.FileSize);
    const void* newline = std::memchr(buffer_, '\n', length);
    if (newline != nullptr) {
      size_t end = static_cast<const char*>(newline) - buffer_;
      take(buffer_, end);
      begin = end + 1;
      ended = true;
      break;
    }
    take(buffer_, length);
    begin = length;
  }
  if (failed || !stream->Finish()) {
    if (result.Error.empty()) {
      result.Error = "the search engine failed";
    }
    return false;
  }
  uint64_t line = result.Newlines;
  result.Newlines += ended;
  uint64_t text_length = line_length - (ended && last_byte == '\r');
  bool as_context = false;
  if (context_ && keep && stream->Matched == mode_.Invert) {
    // Held for the next selected line only where it can be read again.
    LongLineRecord where{line, line_start, text_length};
    as_context =
        context_->LongLinePassed(range.Seekable && KeepSource(fd, result) ? &where : nullptr);
  } else if (context_ && keep) {
    context_->LongLineSelected(result);
  }
  if (as_context) {
    if (range.Seekable && !KeepSource(fd, result)) {
      return false;
    }
    LongLineRecord record{line, range.Seekable ? line_start : spill_start, text_length};
    record.Context = true;
    if (!result.Binary) {
      result.LongLines.push_back(record);
    }
    return true;
  }
  if (stream->Matched == mode_.Invert) {
    if (keep && !range.Seekable) {
      result.Source->Size = spill_start;  // its copy is not needed
      if (ftruncate(result.Source->Fd, static_cast<off_t>(spill_start)) != 0) {
        result.Error = std::string("cannot keep a long line: ") + std::strerror(errno);
        return false;
      }
    }
    return true;
  }
  ++result.Selected;
  if (mode_.What == SearchMode::Collect::kFirst) {
    result.Stopped = true;
  } else if (keep && !result.Binary) {
    if (range.Seekable) {
      if (!KeepSource(fd, result)) {
        return false;
      }
      result.LongLines.push_back({line, line_start, text_length});
    } else {
      result.LongLines.push_back({line, spill_start, text_length});
    }
  }
  return true;
}

ssize_t Searcher::ReadFirstPiece(int fd) {
  Reserve(kPiece);
  while (true) {
    ssize_t got = pread(fd, buffer_, kPiece, 0);
    bytes_read_ += got > 0 ? static_cast<uint64_t>(got) : 0;
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

void Searcher::SearchFile(int fd, const UnitRange& range, UnitResult& result,
                          const std::atomic<bool>* stop, bool count_slice_lines, size_t preloaded) {
  size_t length = preloaded;        // bytes in the buffer
  uint64_t position = range.Start;  // file offset of buffer_[0]
  size_t begin = 0;                 // where the slice's own text starts in the buffer
  bool skipping = false;
  if (range.Seekable && range.Start > 0) {
    position = range.Start - 1;  // one byte back tells whether a line starts at Start
    skipping = true;
  }
  bool at_end = false;
  // A whole file read from its start leaves its line ends uncounted until they are needed.
  if (context_ && range.Start == 0) {
    context_->Reset();
  }
  defer_counts_ = !context_ && mode_.LineNumbers && !mode_.Invert &&
                  mode_.What == SearchMode::Collect::kLines && range.Seekable && range.Start == 0 &&
                  range.End == UINT64_MAX && !drain_;
  block_fd_ = fd;
  uncounted_ = UncountedLines{};
  // A preloaded first piece is searched before anything more is read, so the buffer stays one
  // piece long.
  bool read_more = preloaded == 0;
  while (true) {
    if (!at_end && read_more) {
      // The buffer grows only when what is carried over (a long line) leaves less than half a
      // piece to read into, so it stays at one piece for ordinary text.
      // Never more than a long line and a piece: a longer line is searched in pieces.
      Reserve(length + kPiece / 2);
      size_t want = std::min(capacity_, std::max(kLongLine + kPiece, length + kPiece / 2)) - length;
      if (range.Seekable) {
        uint64_t read_to = position + length;
        uint64_t remaining = range.FileSize > read_to ? range.FileSize - read_to : 0;
        if (remaining < want) {
          want = static_cast<size_t>(remaining);
        }
        // A line end is looked for only up to the slice's end (see below).
        if (skipping && range.End - read_to < want) {
          want = static_cast<size_t>(range.End - read_to);
        }
      }
      ssize_t got = 0;
      if (want > 0) {
        got = range.Seekable ? pread(fd, buffer_ + length, want, position + length)
                             : read(fd, buffer_ + length, want);
      }
      bytes_read_ += got > 0 ? static_cast<uint64_t>(got) : 0;
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        result.Error = std::strerror(errno);
        return;
      }
      length += static_cast<size_t>(got);
      at_end = got == 0 || (range.Seekable && position + length >= range.FileSize);
    }
    read_more = true;
    if (skipping) {
      const void* newline = std::memchr(buffer_, '\n', length);
      if (newline == nullptr) {
        // Without a line end up to the slice's end, no line starts in the slice: the line
        // that runs through it is the business of the slice it started in.
        if (at_end || position + length >= range.End) {
          return;
        }
        position += length;
        length = 0;
        continue;
      }
      begin = static_cast<const char*>(newline) - buffer_ + 1;
      if (position + begin >= range.End) {
        return;  // a line that started before the slice runs past its end
      }
      skipping = false;
    }
    if (result.OwnedEnd == 0) {
      result.OwnedStart = position + begin;
    }
    size_t region_end = length;
    if (!at_end) {
      const void* last = memrchr(buffer_ + begin, '\n', length - begin);
      if (last == nullptr && length - begin >= kLongLine) {
        if (uncounted_.Active) {
          CountUncounted(result);  // the long line's number
        }
        if (!SearchLongLine(fd, range, position, begin, length, at_end, result) || result.Stopped ||
            (stop != nullptr && stop->load(std::memory_order_relaxed))) {
          return;
        }
        result.OwnedEnd = position + begin;
        if (position + begin >= range.End) {
          return;
        }
        continue;
      }
      if (last == nullptr) {
        // A line longer than the buffer: keep all of it and read on.
        std::memmove(buffer_, buffer_ + begin, length - begin);
        position += begin;
        length -= begin;
        begin = 0;
        continue;
      }
      region_end = static_cast<const char*>(last) - buffer_ + 1;
    }
    bool finished = at_end;
    // A region that ends on the slice's end has all the slice's lines (a read that stops at
    // the slice's end makes one).
    if (range.End != UINT64_MAX && position + region_end >= range.End) {
      if (position + region_end > range.End) {
        size_t limit = static_cast<size_t>(range.End - position);
        const void* newline = std::memchr(buffer_ + limit - 1, '\n', region_end - (limit - 1));
        if (newline != nullptr) {
          region_end = static_cast<const char*>(newline) - buffer_ + 1;
        }
      }
      finished = true;
    }
    // Only a piece followed by more, or a slice followed by others, needs its line ends counted.
    bool later_slices = range.End != UINT64_MAX;
    bool more_follows = !finished || (later_slices && count_slice_lines);
    block_offset_ = position + begin;
    SearchBlock(buffer_ + begin, region_end - begin, result, more_follows);
    result.OwnedEnd = position + region_end;
    if (drain_ && (result.Text.size() >= kDrainSize || !result.LongLines.empty())) {
      drain_(result);
    }
    if (finished && later_slices && !count_slice_lines) {
      result.NewlinesKnown = false;
    }
    if (finished || result.Stopped || !result.Error.empty() ||
        (stop != nullptr && stop->load(std::memory_order_relaxed))) {
      return;
    }
    std::memmove(buffer_, buffer_ + region_end, length - region_end);
    position += region_end;
    length -= region_end;
    begin = 0;
  }
}

}  // namespace grepcom
