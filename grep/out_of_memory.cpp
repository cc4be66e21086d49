// Only async-signal-safe calls, so it is sound from any thread at any point: other threads may
// hold locks of the allocator or of standard output.
#include "grep/out_of_memory.h"

#include <unistd.h>

#include <atomic>
#include <new>

namespace grepcom {

namespace {
std::atomic<bool> output_written{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void NoteOutputWritten() { output_written.store(true, std::memory_order_relaxed); }

void OutOfMemory() {
  static const char kMessage[] = "GREP.COM: out of memory\n";
  static const char kCut[] = "GREP.COM: out of memory: the output is incomplete\n";
  ssize_t ignored = output_written.load(std::memory_order_relaxed)
                        ? write(2, kCut, sizeof kCut - 1)
                        : write(2, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(2);
}

void InstallOutOfMemoryHandler() { std::set_new_handler(OutOfMemory); }

}  // namespace grepcom
