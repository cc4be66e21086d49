// One reader per archive level: the outermost reads the file with pread, a nested one reads its
// parent member's data. Members stream through a buffer in whole lines into the searcher's
// block search, so memory stays bounded by the longest line. The bomb limits count the bytes
// of members searched against the bytes read from the file.
#include "grep/archive_search.h"

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace grepcom {

namespace {

bool StartsWith(const char* data, size_t length, const char* magic, size_t magic_length,
                size_t at = 0) {
  return length >= at + magic_length && std::memcmp(data + at, magic, magic_length) == 0;
}

}  // namespace

bool LooksLikeArchive(const char* data, size_t length) {
  return StartsWith(data, length, "\x1f\x8b", 2) ||  // gzip
         (StartsWith(data, length, "BZh", 3) && length > 3 && data[3] >= '1' &&
          data[3] <= '9') ||  // bzip2
         StartsWith(data, length,
                    "\xfd"
                    "7zXZ\0",
                    6) ||                                      // xz
         StartsWith(data, length, "\x28\xb5\x2f\xfd", 4) ||    // zstd
         StartsWith(data, length, "\x04\x22\x4d\x18", 4) ||    // lz4
         StartsWith(data, length, "7z\xbc\xaf\x27\x1c", 6) ||  // 7z
         StartsWith(data, length, "PK\x03\x04", 4) ||          // zip
         StartsWith(data, length, "PK\x05\x06", 4) ||          // empty zip
         StartsWith(data, length, "ustar", 5, 257) ||          // tar
         StartsWith(data, length, "07070", 5) ||               // cpio, ASCII
         StartsWith(data, length, "\xc7\x71", 2) ||            // cpio, binary
         StartsWith(data, length, "\x71\xc7", 2);
}

namespace {

constexpr size_t kChunk = 256 * 1024;

struct ArchiveDeleter {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveDeleter>;

// `archives` off: only compressed data is unpacked, and what it holds is taken as plain bytes.
ArchivePtr NewReader(bool archives = true) {
  ArchivePtr a(archive_read_new());
  if (!a) {
    return a;
  }
  struct archive* r = a.get();
  archive_read_support_filter_gzip(r);
  archive_read_support_filter_bzip2(r);
  archive_read_support_filter_xz(r);
  archive_read_support_filter_lzma(r);
  archive_read_support_filter_zstd(r);
  archive_read_support_filter_lz4(r);
  if (archives) {
    archive_read_support_format_tar(r);
    archive_read_support_format_zip(r);
    archive_read_support_format_7zip(r);
    archive_read_support_format_cpio(r);
  }
  archive_read_support_format_raw(r);
  return a;
}

std::string ErrorText(struct archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unknown error";
}

// Where a reader's bytes come from: the file, or a member of the level above.
class Source {
 public:
  virtual ~Source() = default;
  // Returns the bytes read into `data`, 0 at the end, -1 on an error (told in `error`).
  virtual ssize_t Read(char* data, size_t room, std::string& error) = 0;
  // Moves the read position as lseek does; -1 when the source cannot seek.
  virtual int64_t Seek(int64_t, int) { return -1; }
};

class FileSource : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ssize_t Read(char* data, size_t room, std::string& error) override {
    while (true) {
      ssize_t got = pread(fd_, data, room, static_cast<off_t>(offset_));
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        error = std::strerror(errno);
        return -1;
      }
      offset_ += static_cast<uint64_t>(got);
      return got;
    }
  }
  int64_t Seek(int64_t offset, int whence) override {
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(offset_) : -1;
    if (whence == SEEK_END) {
      struct stat info;
      if (fstat(fd_, &info) != 0) {
        return -1;
      }
      base = info.st_size;
    }
    if (base < 0 || base + offset < 0) {
      return -1;
    }
    offset_ = static_cast<uint64_t>(base + offset);
    consumed_ = std::max(consumed_, offset_);
    return static_cast<int64_t>(offset_);
  }
  // The furthest point read or skipped to, for the bomb limits.
  uint64_t Consumed() const { return std::max(consumed_, offset_); }

 private:
  int fd_;
  uint64_t offset_ = 0;
  uint64_t consumed_ = 0;
};

// A member's data, with the bytes already taken from it served first.
class MemberSource : public Source {
 public:
  MemberSource(struct archive* parent, std::string head) : parent_(parent), head_(head) {}
  bool PastHead() const { return past_head_; }
  ssize_t Read(char* data, size_t room, std::string& error) override {
    if (served_ < head_.size()) {
      size_t part = std::min(room, head_.size() - served_);
      std::memcpy(data, head_.data() + served_, part);
      served_ += part;
      return static_cast<ssize_t>(part);
    }
    past_head_ = true;
    la_ssize_t got = archive_read_data(parent_, data, room);
    if (got < 0) {
      error = ErrorText(parent_);
      return -1;
    }
    return got;
  }

 private:
  struct archive* parent_;
  std::string head_;
  size_t served_ = 0;
  bool past_head_ = false;
};

// A member held whole, for formats that must seek (7z keeps its index at its end).
class MemorySource : public Source {
 public:
  explicit MemorySource(std::string data) : data_(std::move(data)) {}
  ssize_t Read(char* data, size_t room, std::string&) override {
    size_t part = std::min(room, data_.size() - offset_);
    std::memcpy(data, data_.data() + offset_, part);
    offset_ += part;
    return static_cast<ssize_t>(part);
  }
  int64_t Seek(int64_t offset, int whence) override {
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(offset_)
                                        : static_cast<int64_t>(data_.size());
    if (base + offset < 0 || base + offset > static_cast<int64_t>(data_.size())) {
      return -1;
    }
    offset_ = static_cast<size_t>(base + offset);
    return static_cast<int64_t>(offset_);
  }

 private:
  std::string data_;
  size_t offset_ = 0;
};

// A nested 7z archive is held in memory up to this size.
constexpr size_t kMaxHeldMember = 256 << 20;

struct Callbacks {
  Source* From;
  std::vector<char> Buffer = std::vector<char>(kChunk);
  std::string Error;
};

la_ssize_t ReadCallback(struct archive* a, void* data, const void** block) {
  auto* callbacks = static_cast<Callbacks*>(data);
  ssize_t got =
      callbacks->From->Read(callbacks->Buffer.data(), callbacks->Buffer.size(), callbacks->Error);
  if (got < 0) {
    archive_set_error(a, EIO, "%s", callbacks->Error.c_str());
    return -1;
  }
  *block = callbacks->Buffer.data();
  return got;
}

la_int64_t SeekCallback(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* callbacks = static_cast<Callbacks*>(data);
  int64_t at = callbacks->From->Seek(offset, whence);
  return at < 0 ? ARCHIVE_FATAL : at;
}

class ArchiveSearch {
 public:
  ArchiveSearch(Searcher& searcher, const Printer& printer, std::string& out,
                const ArchiveOutput& output, const ArchiveLimits& limits, FileSource& file,
                ArchiveOutcome& outcome)
      : searcher_(searcher),
        printer_(printer),
        out_(out),
        output_(output),
        limits_(limits),
        file_(file),
        outcome_(outcome) {}

  // Reads the archive from `source`, shown as `name`, `depth` levels deep. False when it is no
  // archive at all (its format is not recognised) and nothing was taken from it. `plain`: the
  // data is only unpacked, never read as an archive.
  bool Level(Source& source, const std::string& name, int depth, bool plain = false) {
    ArchivePtr reader = NewReader(!plain);
    if (!reader) {
      outcome_.Errors.push_back(name + ": cannot set up the archive reader");
      return true;
    }
    struct archive* a = reader.get();
    Callbacks callbacks{&source, std::vector<char>(kChunk), {}};
    archive_read_set_read_callback(a, ReadCallback);
    if (source.Seek(0, SEEK_CUR) >= 0) {
      archive_read_set_seek_callback(a, SeekCallback);  // 7z reads its index at the end first
    }
    archive_read_set_callback_data(a, &callbacks);
    if (archive_read_open1(a) != ARCHIVE_OK) {
      // Compressed more times over than the reader takes, among others.
      outcome_.Errors.push_back(name + ": damaged or unreadable archive: " + ErrorText(a));
      return true;
    }
    bool first = true;
    while (!stopped_) {
      struct archive_entry* entry = nullptr;
      int status = archive_read_next_header(a, &entry);
      if (status == ARCHIVE_EOF) {
        if (first && !plain && archive_filter_count(a) > 1 &&
            (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR) {
          // Unpacked data that begins with 512 zero bytes reads as an empty tar archive; it
          // is searched as the bytes it holds.
          if (source.Seek(0, SEEK_SET) != 0) {
            outcome_.Errors.push_back(name + ": begins with 512 zero bytes and cannot be read " +
                                      "again as plain data; not searched");
            return true;
          }
          reader.reset();
          return Level(source, name, depth, true);
        }
        break;
      }
      if (status < ARCHIVE_WARN) {
        // Uncompressed data that only began like an archive (or whose first header is
        // broken) is searched as the bytes it holds, which lose nothing.
        if (first && archive_filter_count(a) <= 1) {
          return false;
        }
        outcome_.Errors.push_back(name + ": damaged or unreadable archive: " + ErrorText(a));
        break;
      }
      first = false;
      if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
        continue;
      }
      bool raw = archive_format(a) == ARCHIVE_FORMAT_RAW;
      if (raw && archive_filter_code(a, 0) == ARCHIVE_FILTER_NONE) {
        return false;  // neither compressed nor an archive: only its first bytes looked so
      }
      std::string member = name;
      if (!raw) {
        const char* path = archive_entry_pathname(entry);
        member += ":";
        member += path != nullptr ? path : "?";
      }
      if (archive_entry_is_data_encrypted(entry)) {
        outcome_.Errors.push_back(member + ": encrypted; not searched");
        continue;
      }
      if (!Member(a, member, depth)) {
        break;  // the level's data can no longer be read
      }
    }
    return true;
  }

 private:
  // Searches one member; false when reading its level failed.
  bool Member(struct archive* a, const std::string& name, int depth) {
    // The first bytes, read into the buffer the member is then searched in, tell a nested
    // archive or compressed file.
    std::vector<char>& buffer = buffer_;
    buffer.resize(std::max(buffer.size(), 2 * kChunk));
    size_t have = 0;
    while (have < 512) {
      la_ssize_t got = archive_read_data(a, buffer.data() + have, kChunk);
      if (got < 0) {
        outcome_.Errors.push_back(name + ": damaged or unreadable archive: " + ErrorText(a));
        return false;
      }
      if (got == 0) {
        break;
      }
      have += static_cast<size_t>(got);
    }
    if (LooksLikeArchive(buffer.data(), have)) {
      if (depth + 1 >= limits_.MaxDepth) {
        outcome_.Errors.push_back(name + ": archives nested more than " +
                                  std::to_string(limits_.MaxDepth) + " deep; not searched");
        return true;
      }
      std::string head(buffer.data(), have);
      if (have >= 6 && std::memcmp(head.data(), "7z\xbc\xaf\x27\x1c", 6) == 0) {
        return Held(a, name, std::move(head), depth);
      }
      MemberSource nested(a, head);
      if (Level(nested, name, depth + 1)) {
        return true;
      }
      if (nested.PastHead()) {
        outcome_.Errors.push_back(name + ": looks like an archive but cannot be read as one");
        return true;
      }
      // Nothing but the head was taken: it is searched as the member's first bytes.
      buffer.resize(std::max(buffer.size(), head.size() + kChunk));
      std::memcpy(buffer.data(), head.data(), head.size());
    }
    return Stream(a, name, have);
  }

  // Reads a member whole into memory and searches it as an archive.
  bool Held(struct archive* a, const std::string& name, std::string data, int depth) {
    size_t have = data.size();
    while (true) {
      if (have > kMaxHeldMember) {
        outcome_.Errors.push_back(name + ": a 7z archive inside another larger than " +
                                  std::to_string(kMaxHeldMember >> 20) + " MiB; not searched");
        return true;
      }
      data.resize(have + kChunk);
      la_ssize_t got = archive_read_data(a, data.data() + have, kChunk);
      if (got < 0) {
        outcome_.Errors.push_back(name + ": damaged or unreadable archive: " + ErrorText(a));
        return false;
      }
      if (got == 0) {
        break;
      }
      have += static_cast<size_t>(got);
    }
    data.resize(have);
    MemorySource held(std::move(data));
    if (!Level(held, name, depth + 1)) {
      outcome_.Errors.push_back(name + ": looks like an archive but cannot be read as one");
    }
    return true;
  }

  // Searches the member's data in whole lines: the `have` bytes in the buffer, then the rest,
  // read in behind the unfinished line that the last read left.
  bool Stream(struct archive* a, const std::string& name, size_t have) {
    UnitResult unit;
    Printer::Stream stream;
    bool streamed = false;
    std::vector<char>& buffer = buffer_;
    size_t carry = have;  // bytes in the buffer not searched yet
    uint64_t produced = have;
    bool ok = true;
    bool at_end = false;
    while (!unit.Stopped) {
      const void* last = memrchr(buffer.data(), '\n', carry);
      if (last != nullptr) {
        size_t lines = static_cast<const char*>(last) - buffer.data() + 1;
        searcher_.SearchBlock(buffer.data(), lines, unit, true);
        std::memmove(buffer.data(), buffer.data() + lines, carry - lines);
        carry -= lines;
        size_t kept = unit.Text.size() + unit.Lines.size() * sizeof(LineRecord);
        if (output_.MaxOutput != 0 && out_.size() + kept > output_.MaxOutput) {
          outcome_.TooMuchOutput = true;
          stopped_ = true;
          break;
        }
        if (output_.StreamLines && unit.Text.size() >= Searcher::kDrainSize) {
          PrintPart(name, unit, stream);
          streamed = true;
          if (stopped_) {
            break;
          }
        }
      }
      if (at_end || unit.Stopped) {
        break;
      }
      if (carry > limits_.MaxLine) {
        outcome_.Errors.push_back(name + ": a line longer than " +
                                  std::to_string(limits_.MaxLine >> 20) +
                                  " MiB; the rest of the member is not searched");
        carry = 0;
        break;
      }
      if (!Account(name, produced)) {
        break;
      }
      if (buffer.size() < carry + kChunk) {
        buffer.resize(carry + kChunk);
      }
      la_ssize_t got = archive_read_data(a, buffer.data() + carry, kChunk);
      if (got < 0) {
        outcome_.Errors.push_back(name + ": damaged or unreadable archive: " + ErrorText(a));
        ok = false;
        break;
      }
      at_end = got == 0;
      produced += static_cast<uint64_t>(got);
      carry += static_cast<size_t>(got);
    }
    if (carry > 0 && !unit.Stopped) {
      searcher_.SearchBlock(buffer.data(), carry, unit, false);
    }
    total_ += produced;
    if (!unit.Error.empty()) {
      outcome_.Errors.push_back(name + ": " + unit.Error);
    }
    if (streamed) {
      PrintPart(name, unit, stream);
      stream.BinarySelected = unit.Binary ? unit.Selected - stream.Selected : 0;
      printer_.FinishStream(name, stream, out_);
      outcome_.Selected += unit.Selected;
    } else {
      FileResult file;
      file.Name = name;
      file.Units.push_back(std::move(unit));
      outcome_.Selected += printer_.Print(file, out_);
    }
    ++outcome_.Members;
    Flush();
    return ok;
  }

  // Prints the lines kept so far of a member being searched, and lets go of them.
  void PrintPart(const std::string& name, UnitResult& unit, Printer::Stream& stream) {
    printer_.PrintPart(name, unit, stream, out_);
    unit.Lines.clear();
    unit.LongLines.clear();
    unit.Text.clear();
    Flush();
  }

  void Flush() {
    if (output_.Flush) {
      output_.Flush();
    }
    if (output_.MaxOutput != 0 && out_.size() > output_.MaxOutput) {
      outcome_.TooMuchOutput = true;
      stopped_ = true;
    }
  }

  // False, with a message, once the bytes unpacked pass a limit; the search of the archive
  // then ends.
  bool Account(const std::string& name, uint64_t member_bytes) {
    uint64_t unpacked = total_ + member_bytes;
    uint64_t read = std::max<uint64_t>(file_.Consumed(), 1);
    std::string why;
    if (unpacked > limits_.MaxTotal) {
      why = "unpacks to more than " + std::to_string(limits_.MaxTotal >> 20) + " MiB";
    } else if (unpacked > limits_.RatioFloor && unpacked / read > limits_.MaxRatio) {
      why = "unpacks to more than " + std::to_string(limits_.MaxRatio) + " times the size read (" +
            std::to_string(unpacked >> 20) + " MiB from " + std::to_string(read >> 10) + " KiB)";
    } else {
      return true;
    }
    outcome_.Errors.push_back(name + ": " + why +
                              "; the archive is not searched further (an archive bomb?)");
    stopped_ = true;
    return false;
  }

  Searcher& searcher_;
  const Printer& printer_;
  std::string& out_;
  const ArchiveOutput& output_;
  const ArchiveLimits& limits_;
  FileSource& file_;
  ArchiveOutcome& outcome_;
  uint64_t total_ = 0;
  bool stopped_ = false;
  std::vector<char> buffer_;
};

}  // namespace

ArchiveOutcome SearchArchive(int fd, std::string_view name, Searcher& searcher,
                             const Printer& printer, std::string& out, const ArchiveOutput& output,
                             const ArchiveLimits& limits) {
  ArchiveOutcome outcome;
  FileSource file(fd);
  ArchiveSearch search(searcher, printer, out, output, limits, file, outcome);
  if (!search.Level(file, std::string(name), 0)) {
    outcome.NotAnArchive = true;
  }
  return outcome;
}

}  // namespace grepcom
