// TParallelFill, reading one large file into memory on several threads while its reader
// (result_file_reader.h) splits it: each thread has a stream of its own and takes the next slice
// that nobody has taken, and the splitter waits for the slices in file order. Reading a large
// file into new memory is mostly the system's work of providing that memory, which goes on in
// parallel; the split itself stays on one thread and in file order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One read, split before the next: small enough to stay in the cache.
inline constexpr std::size_t kResultSlice = 256 * 1024;

class TParallelFill {
 public:
  // Fills TEXT[0, SIZE) from the start of FILENAME on at most THREADS threads.
  TParallelFill(const std::string& fileName, char* text, std::size_t size, unsigned threads);
  // Once every slice was read the threads end on their own, touching no text any more; before
  // that they are stopped and waited for, so no read is still writing into the text.
  ~TParallelFill();
  TParallelFill(const TParallelFill&) = delete;
  TParallelFill& operator=(const TParallelFill&) = delete;

  // False when no thread could be started: nothing is read then.
  bool Started() const { return !Readers.empty(); }
  std::size_t SliceCount() const;
  // Waits for slice I and gives the bytes it holds: less than a slice when the file ended there
  // or a read failed (Failed then).
  std::size_t Wait(std::size_t i);
  bool Failed() const;

 private:
  // What the threads share with this object, and keep while they still run.
  struct TShared;
  static void ReadSlices(const std::shared_ptr<TShared>& shared);

  std::shared_ptr<TShared> Shared;
  std::vector<std::thread> Readers;
};
