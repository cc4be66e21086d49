// TParallelFill, reading one large file into memory on several threads while its reader
// (result_file_reader.h) splits it: each thread has a stream of its own and takes the next slice
// that nobody has taken, and the splitter waits for the slices in file order. Reading a large
// file into new memory is mostly the system's work of providing that memory, which goes on in
// parallel; the split itself stays on one thread and in file order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One read, split before the next: small enough to stay in the cache.
inline constexpr std::size_t kResultSlice = 256 * 1024;

class TParallelFill {
 public:
  // Fills TEXT[0, SIZE) from the start of FILENAME on at most THREADS threads.
  TParallelFill(const std::string& fileName, char* text, std::size_t size, unsigned threads);
  // Stops the threads; slices not read by then stay unread.
  ~TParallelFill();
  TParallelFill(const TParallelFill&) = delete;
  TParallelFill& operator=(const TParallelFill&) = delete;

  // False when no thread could be started: nothing is read then.
  bool Started() const { return !Readers.empty(); }
  std::size_t SliceCount() const { return Slices; }
  // Waits for slice I and gives the bytes it holds: less than a slice when the file ended there
  // or a read failed (Failed then).
  std::size_t Wait(std::size_t i);
  bool Failed() const { return ReadFailed.load(); }

 private:
  static constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);

  void ReadSlices();

  const std::string FileName;
  char* const Text;
  const std::size_t Size;
  const std::size_t Slices;
  std::vector<std::size_t> Got;
  std::mutex Mutex;
  std::condition_variable Ready;
  std::atomic<std::size_t> Next{0};
  std::atomic<bool> Stop{false};
  std::atomic<bool> ReadFailed{false};
  std::vector<std::thread> Readers;
};
