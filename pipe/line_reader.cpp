// Block reading and line splitting for siphonex; see line_reader.h. A line end that straddles
// two blocks (CR at the end of one, LF at the start of the next) is carried over in
// AfterCarriageReturn, so the block size never changes the lines. The search for the next byte
// that is not text looks for the bytes RoleOf does not call text, and a table check at compile
// time keeps the two the same. It marks them 64 bytes at a time and keeps the marks for the
// lines that follow in the same 64 bytes, as result lines are short.
#include "pipe/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace siphonex {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';

constexpr bool IsSpecial(unsigned char byte) {
  return byte == kCarriageReturn || byte == kLineFeed;
}

constexpr bool SpecialBytesAreTheNonText() {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    for (bool after_cr : {false, true}) {
      if ((RoleOf(b, after_cr) != TByteRole::Text) != IsSpecial(b)) {
        return false;
      }
    }
  }
  return true;
}
static_assert(SpecialBytesAreTheNonText(), "the search must stop at every byte that is not text");

}  // namespace

std::uint64_t TLineReader::SpecialMask(const unsigned char* p, std::size_t count) {
  std::uint64_t mask = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLineFeed));
  for (; i + 16 <= count; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << i;
  }
#endif
  for (; i < count; ++i) {
    mask |= static_cast<std::uint64_t>(IsSpecial(p[i])) << i;
  }
  return mask;
}

// Reads the input on a thread of its own into a few blocks, handed out in order. Input from a
// pipe is first moved into a pipe of this reader's own (splice moves the pages, it copies
// nothing) and copied out of that one: the writer of a pipe and its reader take turns with the
// pipe's lock for their copies, so GREP.COM's copy into its pipe and the copy out of it would
// otherwise never run at once. What the thread uses is shared with it, so that a reader let go of
// while its thread still waits in a read (the writer holds the pipe but writes nothing) need not
// wait: the thread is left to end on its own when that read returns, and the process may end
// before.
class TLineReader::TReadAhead {
 public:
  static constexpr std::size_t kBlocks = 4;

  // Null when no thread can be started.
  static std::unique_ptr<TReadAhead> Start(int descriptor, std::size_t block_size) {
    std::unique_ptr<TReadAhead> ahead(new TReadAhead(descriptor, block_size));
    try {
      ahead->Reader = std::thread([shared = ahead->Shared] { Run(*shared); });
    } catch (const std::system_error&) {
      return nullptr;
    }
    return ahead;
  }

  ~TReadAhead() {
    bool reading = false;
    {
      std::lock_guard<std::mutex> lock(Shared->Mutex);
      Shared->Stop = true;
      reading = Shared->Reading;
    }
    Shared->Changed.notify_all();
    // A thread that failed to start has nothing to wait for (and join would throw).
    if (!Reader.joinable()) {
      return;
    }
    if (reading) {
      Reader.detach();
    } else {
      Reader.join();
    }
  }

  // The next block: its bytes at DATA; 0 once the input has ended (a read error in ERROR).
  // The block handed out before goes back to be read into again. BEFOREWAIT is called first
  // when no block is ready.
  std::size_t Next(unsigned char*& data, const std::function<void()>& beforeWait, int& error) {
    TShared& s = *Shared;
    std::unique_lock<std::mutex> lock(s.Mutex);
    if (Current != kNone) {
      s.Free.push_back(Current);
      Current = kNone;
      s.Changed.notify_all();
    }
    if (Ended) {
      return 0;
    }
    if (s.Filled.empty() && beforeWait) {
      lock.unlock();
      beforeWait();
      lock.lock();
    }
    s.Changed.wait(lock, [&s] { return !s.Filled.empty(); });
    const TFilled block = s.Filled.front();
    s.Filled.pop_front();
    if (block.Count == 0) {
      Ended = true;
      error = block.Error;
      return 0;
    }
    Current = block.Slot;
    data = s.Storage.get() + block.Slot * s.BlockSize;
    return block.Count;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct TFilled {
    std::size_t Slot;
    std::size_t Count;
    int Error;
  };
  struct TShared {
    TShared(int descriptor, std::size_t block_size)
        : Descriptor(descriptor),
          BlockSize(block_size),
          Storage(new unsigned char[kBlocks * block_size]) {
      for (std::size_t slot = 0; slot < kBlocks; ++slot) {
        Free.push_back(slot);
      }
    }
    ~TShared() {
      for (int end : Relay) {
        if (end >= 0) {
          close(end);
        }
      }
    }
    const int Descriptor;
    const std::size_t BlockSize;
    std::unique_ptr<unsigned char[]> Storage;
    // The pipe the input is moved through, when it is a pipe; -1 when it is read directly.
    int Relay[2] = {-1, -1};
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::size_t> Free;
    std::deque<TFilled> Filled;
    bool Stop = false;
    // The thread is in a read (or about to be): it cannot be waited for.
    bool Reading = false;
  };

  TReadAhead(int descriptor, std::size_t block_size)
      : Shared(std::make_shared<TShared>(descriptor, block_size)) {
#if defined(F_SETPIPE_SZ) && defined(SPLICE_F_MOVE)
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode) &&
        pipe2(Shared->Relay, O_CLOEXEC) == 0) {
      static_cast<void>(fcntl(Shared->Relay[1], F_SETPIPE_SZ, static_cast<int>(block_size)));
    }
#endif
  }

  // Reads up to SIZE bytes into DATA as read does, through the relay pipe when there is one.
  static ssize_t ReadInput(TShared& s, unsigned char* data, std::size_t size) {
#if defined(SPLICE_F_MOVE)
    if (s.Relay[0] >= 0) {
      ssize_t moved = 0;
      do {
        moved = splice(s.Descriptor, nullptr, s.Relay[1], nullptr, size, SPLICE_F_MOVE);
      } while (moved < 0 && errno == EINTR);
      if (moved <= 0) {
        if (moved < 0 && errno == EINVAL) {
          // Not a pipe splice can take from after all: read it directly.
          close(s.Relay[0]);
          close(s.Relay[1]);
          s.Relay[0] = s.Relay[1] = -1;
          return ReadInput(s, data, size);
        }
        return moved;
      }
      // The relay holds just the bytes moved into it.
      std::size_t got = 0;
      while (got < static_cast<std::size_t>(moved)) {
        const ssize_t count = read(s.Relay[0], data + got, static_cast<std::size_t>(moved) - got);
        if (count < 0 && errno == EINTR) {
          continue;
        }
        if (count <= 0) {
          if (count == 0) {
            errno = EIO;
          }
          return -1;
        }
        got += static_cast<std::size_t>(count);
      }
      return moved;
    }
#endif
    ssize_t count = 0;
    do {
      count = read(s.Descriptor, data, size);
    } while (count < 0 && errno == EINTR);
    return count;
  }

  static void Run(TShared& s) {
    for (;;) {
      std::size_t slot = 0;
      {
        std::unique_lock<std::mutex> lock(s.Mutex);
        s.Changed.wait(lock, [&s] { return s.Stop || !s.Free.empty(); });
        if (s.Stop) {
          return;
        }
        slot = s.Free.front();
        s.Free.pop_front();
        s.Reading = true;
      }
      const ssize_t count = ReadInput(s, s.Storage.get() + slot * s.BlockSize, s.BlockSize);
      const int error = count < 0 ? errno : 0;
      {
        std::lock_guard<std::mutex> lock(s.Mutex);
        s.Reading = false;
        if (s.Stop) {
          return;
        }
        s.Filled.push_back({slot, count > 0 ? static_cast<std::size_t>(count) : 0, error});
      }
      s.Changed.notify_all();
      if (count <= 0) {
        return;
      }
    }
  }

  std::shared_ptr<TShared> Shared;
  std::thread Reader;
  // The slot handed out last, and whether the end has been handed out.
  std::size_t Current = kNone;
  bool Ended = false;
};

TLineReader::TLineReader(int descriptor, std::size_t block_size, bool read_ahead)
    : Descriptor(descriptor), BlockSize(block_size == 0 ? 1 : block_size) {
  if (read_ahead) {
    Ahead = TReadAhead::Start(Descriptor, BlockSize);
  }
  if (Ahead == nullptr) {
    OwnBlock.reset(new unsigned char[BlockSize]);
    Block = OwnBlock.get();
  }
}

TLineReader::~TLineReader() = default;

bool TLineReader::FillBlock() {
  if (Ahead != nullptr) {
    unsigned char* data = nullptr;
    int error = 0;
    const std::size_t count = Ahead->Next(data, BeforeWait, error);
    if (count == 0) {
      ReadError = error;
      InputOver = true;
      return false;
    }
    Block = data;
    BlockStart = 0;
    BlockEnd = count;
    MaskValid = false;
    return true;
  }
  if (BeforeWait) {
    pollfd ready{Descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) == 0) {
      BeforeWait();
    }
  }
  for (;;) {
    ssize_t count = read(Descriptor, Block, BlockSize);
    if (count > 0) {
      BlockStart = 0;
      BlockEnd = static_cast<std::size_t>(count);
      MaskValid = false;
      return true;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      ReadError = errno;
    }
    InputOver = true;
    return false;
  }
}

void TLineReader::MarkSpecial(std::size_t from) {
  MaskBase = from - from % 64;
  const std::size_t count = BlockEnd - MaskBase < 64 ? BlockEnd - MaskBase : 64;
  Mask = SpecialMask(Block + MaskBase, count);
  MaskValid = true;
}

void TLineReader::AddText(const unsigned char* from, std::size_t count) {
  if (LineData != Line) {
    // The part handed out in place so far moves into the line buffer first.
    std::memmove(Line, LineData, LineLength);
    LineData = Line;
  }
  const std::size_t room = kMaxLineLength - LineLength;
  const std::size_t taken = count < room ? count : room;
  std::memcpy(Line + LineLength, from, taken);
  LineLength += taken;
}

bool TLineReader::ReadLine() {
  LineLength = 0;
  LineData = Line;
  bool started = false;
  while (!InputOver) {
    if (BlockStart == BlockEnd && !FillBlock()) {
      break;
    }
    const unsigned char* data = Block;
    const unsigned char* position = data + BlockStart;
    const unsigned char* end = data + BlockEnd;
    const unsigned char* stop = data + FindSpecial(BlockStart);
    if (stop != position) {
      AfterCarriageReturn = false;
      if (started) {
        AddText(position, static_cast<std::size_t>(stop - position));
      } else {
        // The whole line may lie in this block: hand it out where it stands.
        const auto length = static_cast<std::size_t>(stop - position);
        LineData = reinterpret_cast<const char*>(position);
        LineLength = length < kMaxLineLength ? length : kMaxLineLength;
      }
      started = true;
    }
    if (stop == end) {
      if (started && LineData != Line) {
        // The line goes on in the next block, which will overwrite this one.
        const std::size_t length = LineLength;
        LineLength = 0;
        LineData = Line;
        AddText(reinterpret_cast<const unsigned char*>(data + BlockStart), length);
      }
      BlockStart = BlockEnd;
      continue;
    }
    BlockStart = static_cast<std::size_t>(stop - data) + 1;
    const TByteRole role = RoleOf(*stop, AfterCarriageReturn);
    if (role == TByteRole::PartOfLineEnd) {
      AfterCarriageReturn = false;
      continue;
    }
    AfterCarriageReturn = *stop == kCarriageReturn;
    return true;
  }
  return started;
}

}  // namespace siphonex
