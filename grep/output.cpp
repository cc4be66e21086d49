// Output writes whole buffers, retrying short writes and interruptions; after a failure further
// output is dropped, so a dead pipe costs nothing more.
#include "grep/output.h"

#include <errno.h>
#include <unistd.h>

namespace grepcom {

namespace {
constexpr size_t kFlushSize = 64 * 1024;
}

void Output::FlushIfLarge() {
  if (buffer_.size() >= kFlushSize) {
    Flush();
  }
}

bool Output::Flush() {
  if (error_ != 0) {
    buffer_.clear();
    return false;
  }
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t written = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error_ = errno;
      break;
    }
    done += static_cast<size_t>(written);
  }
  buffer_.clear();
  return error_ == 0;
}

bool Output::ReaderGone() const { return error_ == EPIPE; }

}  // namespace grepcom
