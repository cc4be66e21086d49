// TParallelFill; see result_file_slices.h.
#include "app/results/read/result_file_slices.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>

#include "app/results/read/line_collection.h"
#include "app/results/read/result_line_cells.h"
#include "app/results/read/result_line_ends.h"
#include "framework/core/text.h"

namespace {

constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);
// Items a slice starts with room for: lines of 16 bytes on average, so that a slice of source
// lines (about 30 bytes) never grows its array, which would copy it into new memory.
constexpr std::size_t kSliceItemsGuess = kResultSlice / 16;

// Reads up to WANT bytes at OFFSET of DESCRIPTOR into TO; fewer at the file's end or on a
// failure (FAILED then set).
std::size_t ReadAt(int descriptor, char* to, std::size_t want, std::size_t offset,
                   std::atomic<bool>& failed) {
  std::size_t got = 0;
  while (got < want) {
    const ssize_t count = pread(descriptor, to + got, want - got, static_cast<off_t>(offset + got));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      failed.store(true);
    }
    if (count <= 0) {
      break;
    }
    got += static_cast<std::size_t>(count);
  }
  return got;
}

}  // namespace

void SplitSlice(char* text, std::size_t begin, std::size_t end, TSliceLines& lines) {
  // What the walk counts stays in locals until the end: LINES' fields could be reached through
  // the length bytes written as chars, so each would be read back from memory line by line.
  std::vector<void*>& items = lines.Items;
  try {
    // Each line has a line end of its own, so a small piece (a growing file's) needs few.
    items.resize(std::min(kSliceItemsGuess, end - begin));
  } catch (const std::bad_alloc&) {
    lines.OutOfMemory = true;
    return;
  }
  void** slots = items.data();
  std::size_t room = items.size();
  std::size_t count = 0;
  std::size_t text_bytes = 0;
  std::size_t nonempty = 0;
  int longest = lines.Longest;
  std::size_t first_end = kNoLineEnd;
  // Taken at once: the next line's length byte goes over it.
  char first_end_byte = 0;
  std::size_t first_tabs = 0;
  TLineWalk walk{begin, kNoLineEnd};
  const bool whole =
      WalkLineEnds(text, begin, end, walk, [&](std::size_t from, std::size_t at, std::size_t tabs) {
        if (first_end == kNoLineEnd) {
          // What ends here began before the slice: the reader joins it.
          first_end = at;
          first_end_byte = text[at];
          first_tabs = tabs;
          return true;
        }
        if (count == room) {
          try {
            items.resize(std::max<std::size_t>(16, room * 2));
          } catch (const std::bad_alloc&) {
            return false;
          }
          slots = items.data();
          room = items.size();
        }
        std::uint8_t* item = CountedLineInPlace(text, from, at);
        slots[count++] = item;
        if (item != nullptr) {
          const std::size_t length = std::min(kMaxLineLength, at - from);
          text_bytes += length;
          ++nonempty;
          longest = LongerShownWidth(longest, std::string_view(text + from, length), tabs);
        }
        return true;
      });
  items.resize(count);
  lines.TextBytes = text_bytes;
  lines.StoredBytes = text_bytes + nonempty;
  lines.Longest = longest;
  lines.FirstEnd = first_end;
  lines.FirstEndByte = first_end_byte;
  lines.FirstTabs = first_tabs;
  if (!whole) {
    lines.OutOfMemory = true;
    return;
  }
  lines.TailStart = walk.LineStart;
  lines.TailTabs = walk.Tabs;
  lines.EndsWithCr = walk.AfterCr == end;
}

struct TParallelFill::TShared {
  TShared(const std::string& fileName, int descriptor, std::size_t fileOffset, char* text,
          std::size_t at, std::size_t size)
      : Owned(fileName.empty() ? -1 : open(fileName.c_str(), O_RDONLY | O_CLOEXEC)),
        Descriptor(fileName.empty() ? descriptor : Owned),
        FileOffset(fileOffset),
        Text(text),
        At(at),
        Size(size),
        Slices((size + kResultSlice - 1) / kResultSlice),
        Got(Slices, kNotYet),
        Lines(Slices) {
    if (Descriptor < 0) {
      ReadFailed.store(true);
    }
  }
  ~TShared() {
    if (Owned >= 0) {
      close(Owned);
    }
  }
  TShared(const TShared&) = delete;
  TShared& operator=(const TShared&) = delete;

  // The file opened for this fill by name, if it was named.
  const int Owned;
  // The slices come from this descriptor by pread, FileOffset on.
  const int Descriptor;
  const std::size_t FileOffset;
  char* const Text;
  // Where in Text the first slice goes.
  const std::size_t At;
  const std::size_t Size;
  const std::size_t Slices;
  std::mutex Mutex;
  std::condition_variable Ready;
  std::vector<std::size_t> Got;
  std::vector<TSliceLines> Lines;
  std::size_t SlicesDone = 0;
  // Pool threads at work on this fill (under Mutex).
  unsigned Active = 0;
  std::atomic<std::size_t> Next{0};
  std::atomic<bool> Stop{false};
  std::atomic<bool> ReadFailed{false};
};

namespace {

// The threads that read the slices of every fill, started once and kept: starting threads for
// each fill costs more than reading a megabyte, and a growing file is filled again and again.
// A fill is queued and each idle thread joins the one at the front until its slices are all
// taken.
class TSliceReaderPool {
 public:
  using TJob = std::function<void()>;

  static TSliceReaderPool& Get() {
    // Never destroyed: its threads wait for work until the process ends.
    static TSliceReaderPool* pool = new TSliceReaderPool;
    return *pool;
  }

  unsigned Threads() const { return Started; }

  // Runs WORK on every idle thread, and on each that becomes idle while MORE says so; without
  // MORE, once, on the first idle thread.
  void Add(TJob work, std::function<bool()> more = nullptr) {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Jobs.push_back({std::move(work), std::move(more)});
    }
    Changed.notify_all();
  }

 private:
  TSliceReaderPool() {
    const unsigned threads =
        std::min(kSliceReaderThreads, std::max(1u, std::thread::hardware_concurrency()));
    for (unsigned k = 0; k < threads; ++k) {
      try {
        std::thread([this] { Run(); }).detach();
        ++Started;
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  void Run() {
    for (;;) {
      TJob work;
      {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [this] {
          while (!Jobs.empty() && Jobs.front().More && !Jobs.front().More()) {
            Jobs.pop_front();
          }
          return !Jobs.empty();
        });
        if (Jobs.front().More) {
          work = Jobs.front().Work;
        } else {
          work = std::move(Jobs.front().Work);
          Jobs.pop_front();
        }
      }
      work();
      // What the job holds (a fill's shared state) is let go of now, not at the next job.
      work = nullptr;
    }
  }

  struct TQueued {
    TJob Work;
    std::function<bool()> More;
  };
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<TQueued> Jobs;
  unsigned Started = 0;
};

}  // namespace

void StartSliceReaders() { TSliceReaderPool::Get(); }

void RunOnReaders(std::size_t count, const std::function<void(std::size_t)>& job) {
  struct TRun {
    std::atomic<std::size_t> Next{0};
    std::mutex Mutex;
    std::condition_variable Done;
    std::size_t Finished = 0;
  };
  auto run = std::make_shared<TRun>();
  // Each thread takes the next job until none is left; JOB stays valid, since this call waits
  // for every job to have run.
  auto take = [run, count, &job] {
    for (std::size_t k = run->Next.fetch_add(1); k < count; k = run->Next.fetch_add(1)) {
      job(k);
      std::lock_guard<std::mutex> lock(run->Mutex);
      if (++run->Finished == count) {
        run->Done.notify_all();
      }
    }
  };
  TSliceReaderPool& pool = TSliceReaderPool::Get();
  if (count > 1 && pool.Threads() > 0) {
    pool.Add(take, [run, count] { return run->Next.load() < count; });
  }
  take();
  std::unique_lock<std::mutex> lock(run->Mutex);
  run->Done.wait(lock, [&] { return run->Finished == count; });
}

void RunAside(std::function<void()> work) {
  TSliceReaderPool& pool = TSliceReaderPool::Get();
  if (pool.Threads() == 0) {
    work();
    return;
  }
  pool.Add(std::move(work));
}

TParallelFill::TParallelFill(const std::string& fileName, char* text, std::size_t size)
    : Shared(std::make_shared<TShared>(fileName, -1, 0, text, 0, size)) {
  Queue();
}

TParallelFill::TParallelFill(int descriptor, std::size_t fileOffset, char* text, std::size_t at,
                             std::size_t size)
    : Shared(std::make_shared<TShared>(std::string(), descriptor, fileOffset, text, at, size)) {
  Queue();
}

void TParallelFill::Queue() {
  TSliceReaderPool& pool = TSliceReaderPool::Get();
  Threads = pool.Threads();
  if (Threads == 0) {
    return;
  }
  std::shared_ptr<TShared> shared = Shared;
  pool.Add(
      [shared] {
        {
          std::lock_guard<std::mutex> lock(shared->Mutex);
          ++shared->Active;
        }
        ReadSlices(shared, shared->Slices);
        {
          std::lock_guard<std::mutex> lock(shared->Mutex);
          --shared->Active;
        }
        shared->Ready.notify_all();
      },
      [shared] { return shared->Next.load() < shared->Slices && !shared->Stop.load(); });
}

TParallelFill::~TParallelFill() {
  Shared->Stop.store(true);
  // A thread still reading a slice writes into the text: it is waited for. Once every slice
  // is read, or no thread is at work, nothing touches the text any more.
  std::unique_lock<std::mutex> lock(Shared->Mutex);
  Shared->Ready.wait(
      lock, [this] { return Shared->SlicesDone == Shared->Slices || Shared->Active == 0; });
}

std::size_t TParallelFill::SliceCount() const { return Shared->Slices; }

TSliceLines TParallelFill::Take(std::size_t i) { return std::move(Shared->Lines[i]); }

bool TParallelFill::Failed() const { return Shared->ReadFailed.load(); }

std::size_t TParallelFill::Wait(std::size_t i) {
  // While slice I is not in, this thread reads the next slice that nobody has taken.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(Shared->Mutex);
      if (Shared->Got[i] != kNotYet) {
        return Shared->Got[i];
      }
    }
    if (!ReadSlices(Shared, 1)) {
      break;
    }
  }
  std::unique_lock<std::mutex> lock(Shared->Mutex);
  Shared->Ready.wait(lock, [&] { return Shared->Got[i] != kNotYet; });
  return Shared->Got[i];
}

bool TParallelFill::ReadSlices(const std::shared_ptr<TShared>& shared, std::size_t most) {
  TShared& s = *shared;
  std::size_t taken = 0;
  for (; taken < most; ++taken) {
    const std::size_t i = s.Next.fetch_add(1);
    if (i >= s.Slices) {
      break;
    }
    const std::size_t offset = i * kResultSlice;
    const std::size_t want = std::min(kResultSlice, s.Size - offset);
    std::size_t got = 0;
    // Once the split has ended (Stop), what is left is not wanted.
    if (!s.Stop.load() && s.Descriptor >= 0) {
      got = ReadAt(s.Descriptor, s.Text + s.At + offset, want, s.FileOffset + offset, s.ReadFailed);
      SplitSlice(s.Text, s.At + offset, s.At + offset + got, s.Lines[i]);
    }
    {
      std::lock_guard<std::mutex> lock(s.Mutex);
      s.Got[i] = got;
      ++s.SlicesDone;
    }
    s.Ready.notify_all();
  }
  return taken > 0;
}
