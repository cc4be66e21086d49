// TParallelFill; see result_file_slices.h.
#include "app/result_file_slices.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

TParallelFill::TParallelFill(const std::string& fileName, char* text, std::size_t size,
                             unsigned threads)
    : FileName(fileName),
      Text(text),
      Size(size),
      Slices((size + kResultSlice - 1) / kResultSlice),
      Got(Slices, kNotYet) {
  try {
    for (unsigned k = 0; k < threads; ++k) {
      Readers.emplace_back([this] { ReadSlices(); });
    }
  } catch (const std::system_error&) {
    // Fewer threads only make it slower; with none the caller reads the usual way.
  }
}

TParallelFill::~TParallelFill() {
  Stop.store(true);
  for (std::thread& reader : Readers) {
    reader.join();
  }
}

std::size_t TParallelFill::Wait(std::size_t i) {
  std::unique_lock<std::mutex> lock(Mutex);
  Ready.wait(lock, [&] { return Got[i] != kNotYet; });
  return Got[i];
}

void TParallelFill::ReadSlices() {
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(FileName.c_str(), "rb"));
  if (file != nullptr) {
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
  }
  for (std::size_t i = Next.fetch_add(1); i < Slices; i = Next.fetch_add(1)) {
    const std::size_t offset = i * kResultSlice;
    const std::size_t want = std::min(kResultSlice, Size - offset);
    std::size_t got = 0;
    if (Stop.load()) {
      // The split has ended: what is left is not wanted.
    } else if (file == nullptr ||
               std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
      ReadFailed.store(true);
    } else {
      got = std::fread(Text + offset, 1, want, file.get());
      if (got < want && std::ferror(file.get()) != 0) {
        ReadFailed.store(true);
      }
    }
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Got[i] = got;
    }
    Ready.notify_all();
  }
}
