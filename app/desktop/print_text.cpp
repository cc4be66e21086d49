// Both go straight to descriptor 1 with write, so their order holds whatever the C library
// buffers, and a partial write is carried on; see print_text.h.
#include "app/desktop/print_text.h"

#include <unistd.h>

#include <cerrno>
#include <string>

bool PrintText(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool PrintLine(std::string_view line) { return PrintText(std::string(line) + "\n"); }
