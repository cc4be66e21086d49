// TParallelFill; see result_file_slices.h.
#include "app/result_file_slices.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace {

constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

struct TParallelFill::TShared {
  TShared(const std::string& fileName, char* text, std::size_t size)
      : FileName(fileName),
        Text(text),
        Size(size),
        Slices((size + kResultSlice - 1) / kResultSlice),
        Got(Slices, kNotYet) {}

  const std::string FileName;
  char* const Text;
  const std::size_t Size;
  const std::size_t Slices;
  std::mutex Mutex;
  std::condition_variable Ready;
  std::vector<std::size_t> Got;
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
    }
    {
      std::lock_guard<std::mutex> lock(s.Mutex);
      s.Got[i] = got;
      ++s.SlicesDone;
    }
    s.Ready.notify_all();
  }
}
