// Output writes whole buffers, retrying short writes and interruptions; after a failure further
// output is dropped, so a dead pipe costs nothing more.
#include "grep/output.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace grepcom {

namespace {
constexpr size_t kFlushSize = 64 * 1024;
}

Output::Output(int fd) : fd_(fd) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    fcntl(fd, F_SETPIPE_SZ, 1024 * 1024);  // as wide as an unprivileged process may make it
  }
}

void Output::FlushIfLarge() {
  if (buffer_.size() >= kFlushSize) {
    Flush();
  }
}

bool Output::Flush() {
  if (error_ == 0 && fd_ < 0 && !buffer_.empty()) {
    error_ = EBADF;
  }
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

bool Output::Close() {
  Flush();
  if (fd_ >= 0) {
    if (close(fd_) != 0 && error_ == 0 && errno != EINTR) {
      error_ = errno;
    }
    fd_ = -1;
  }
  return error_ == 0;
}

bool Output::ReaderGone() const { return error_ == EPIPE; }

}  // namespace grepcom
