// The failure line of siphonex; see exit_codes.h. It is written with one call, so it cannot
// interleave with the lines of other programs of the pipe.
#include "pipe/exit_codes.h"

#include <unistd.h>

#include <string>

namespace siphonex {

void ReportFailure(const char* reason) {
  std::string line = "siphonex: ";
  line += reason;
  line += '\n';
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

}  // namespace siphonex
