// TParallelFill; see result_file_slices.h.
#include "app/result_file_slices.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>

#include "app/line_collection.h"
#include "app/result_line_cells.h"
#include "app/result_line_ends.h"
#include "framework/core/text.h"

namespace {

// No real count can equal this, since a slice holds at most kResultSlice bytes; zero stays free to
// mean a slice that was published empty.
constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);
// Items a slice starts with room for: lines of 32 bytes on average.
constexpr std::size_t kSliceItemsGuess = kResultSlice / 32;

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Appends the line TEXT[FROM, TO) to LINES; false when memory ran out.
bool AddLine(char* text, std::size_t from, std::size_t to, TSliceLines& lines) {
  std::uint8_t* item = CountedLineInPlace(text, from, to);
  try {
    // Stored before the totals are touched, so a failed push leaves them matching the items
    // already held.
    lines.Items.push_back(item);
  } catch (const std::bad_alloc&) {
    lines.OutOfMemory = true;
    return false;
  }
  if (item == nullptr) {
    return true;
  }
  const std::size_t length = item[0];
  lines.TextBytes += length;
  // The length byte counts here but not in TextBytes: a 40-byte line adds 41 here and 40 there.
  lines.StoredBytes += 1 + length;
  lines.Longest = LongerShownWidth(lines.Longest, std::string_view(text + from, length));
  return true;
}

}  // namespace

// BEGIN and END are offsets into the whole TEXT. The pieces at the slice's two edges are only
// recorded, not added as items, because their lines may run on into the neighbouring slices.
void SplitSlice(char* text, std::size_t begin, std::size_t end, TSliceLines& lines) {
  try {
    lines.Items.reserve(kSliceItemsGuess);
  } catch (const std::bad_alloc&) {
    lines.OutOfMemory = true;
    return;
  }
  TLineWalk walk{begin, kNoLineEnd};
  const bool whole = WalkLineEnds(text, begin, end, walk, [&](std::size_t from, std::size_t at) {
    if (lines.FirstEnd == kNoLineEnd) {
      // What ends here began before the slice: the reader joins it.
      lines.FirstEnd = at;
      lines.FirstEndByte = text[at];
      return true;
    }
    return AddLine(text, from, at, lines);
  });
  if (!whole) {
    return;
  }
  lines.TailStart = walk.LineStart;
  // A line feed opening the next slice would then belong to this line end and must not count as
  // another, empty line.
  lines.EndsWithCr = walk.AfterCr == end;
}

struct TParallelFill::TShared {
  TShared(const std::string& fileName, char* text, std::size_t size)
      : FileName(fileName),
        Text(text),
        Size(size),
        Slices((size + kResultSlice - 1) / kResultSlice),
        Got(Slices, kNotYet),
        Lines(Slices) {}

  const std::string FileName;
  char* const Text;
  const std::size_t Size;
  // Rounded up: 600000 bytes make 3 slices, the last of 75712 bytes. Declared ahead of Got and
  // Lines, whose sizes are initialised from it.
  const std::size_t Slices;
  std::mutex Mutex;
  std::condition_variable Ready;
  // Got and SlicesDone are guarded by Mutex. An entry of Lines is filled without the lock by the
  // one thread that took the slice, and is ready for others once its Got is set.
  std::vector<std::size_t> Got;
  std::vector<TSliceLines> Lines;
  std::size_t SlicesDone = 0;
  std::atomic<std::size_t> Next{0};
  std::atomic<bool> Stop{false};
  std::atomic<bool> ReadFailed{false};
};

TParallelFill::TParallelFill(const std::string& fileName, char* text, std::size_t size,
                             unsigned threads)
    : Shared(std::make_shared<TShared>(fileName, text, size)) {
  try {
    for (unsigned k = 0; k < threads; ++k) {
      // The thread holds its own reference, so the shared state outlives this object if the thread
      // is detached.
      Readers.emplace_back([shared = Shared] { ReadSlices(shared); });
    }
  } catch (const std::system_error&) {
    // Fewer threads only make it slower; with none the caller reads the usual way.
  }
}

TParallelFill::~TParallelFill() {
  Shared->Stop.store(true);
  bool all_read = false;
  {
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    all_read = Shared->SlicesDone == Shared->Slices;
  }
  for (std::thread& reader : Readers) {
    // Waiting for a thread that has only its end left would cost the time until the system
    // runs it again.
    if (all_read) {
      reader.detach();
    } else {
      reader.join();
    }
  }
}

std::size_t TParallelFill::SliceCount() const { return Shared->Slices; }

TSliceLines& TParallelFill::Lines(std::size_t i) { return Shared->Lines[i]; }

bool TParallelFill::Failed() const { return Shared->ReadFailed.load(); }

std::size_t TParallelFill::Wait(std::size_t i) {
  std::unique_lock<std::mutex> lock(Shared->Mutex);
  Shared->Ready.wait(lock, [&] { return Shared->Got[i] != kNotYet; });
  return Shared->Got[i];
}

void TParallelFill::ReadSlices(const std::shared_ptr<TShared>& shared) {
  TShared& s = *shared;
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(s.FileName.c_str(), "rb"));
  if (file != nullptr) {
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
  }
  // The atomic counter hands each slice to one thread, so no two threads write the same part of
  // the text.
  for (std::size_t i = s.Next.fetch_add(1); i < s.Slices; i = s.Next.fetch_add(1)) {
    const std::size_t offset = i * kResultSlice;
    const std::size_t want = std::min(kResultSlice, s.Size - offset);
    std::size_t got = 0;
    if (s.Stop.load()) {
      // The split has ended: what is left is not wanted.
    } else if (file == nullptr ||
               std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
      s.ReadFailed.store(true);
    } else {
      got = std::fread(s.Text + offset, 1, want, file.get());
      if (got < want && std::ferror(file.get()) != 0) {
        s.ReadFailed.store(true);
      }
      SplitSlice(s.Text, offset, offset + got, s.Lines[i]);
    }
    {
      std::lock_guard<std::mutex> lock(s.Mutex);
      // Set even for a skipped or failed slice, with 0 if nothing was read, so that a waiter wakes
      // and SlicesDone can reach Slices.
      s.Got[i] = got;
      ++s.SlicesDone;
    }
    s.Ready.notify_all();
  }
}
