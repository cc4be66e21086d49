// Only async-signal-safe calls, so it is sound from any thread at any point: other threads may
// hold locks of the allocator or of standard output.
#include "grep/out_of_memory.h"

#include <unistd.h>

#include <new>

namespace grepcom {

void OutOfMemory() {
  static const char kMessage[] = "GREP.COM: out of memory\n";
  ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(2);
}

void InstallOutOfMemoryHandler() { std::set_new_handler(OutOfMemory); }

}  // namespace grepcom
