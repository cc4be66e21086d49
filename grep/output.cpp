// Output writes whole buffers, retrying short writes and interruptions; after a failure further
// output is dropped, so a dead pipe costs nothing more. A large run into a pipe is copied piece
// by piece into pages of its own and handed over by reference (vmsplice), its pages then let
// go of and never touched again: a write would copy it into the pipe while holding the pipe's
// lock, and the reader, which copies it out under the same lock, would wait for every copy.
#include "grep/output.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>

#include "grep/out_of_memory.h"

namespace grepcom {

namespace {
constexpr size_t kFlushSize = 64 * 1024;
// Runs from this size on go to a pipe by reference, in pieces of this size.
constexpr size_t kSpliceFrom = 1024 * 1024;
constexpr size_t kSplicePiece = 1024 * 1024;
}  // namespace

Output::Output(int fd) : fd_(fd) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    fcntl(fd, F_SETPIPE_SZ, 1024 * 1024);  // as wide as an unprivileged process may make it
    pipe_ = true;
  }
}

void Output::Append(std::string_view bytes) {
  if (!pipe_ || bytes.size() < kSpliceFrom || error_ != 0) {
    buffer_.append(bytes);
    return;
  }
  if (!Flush()) {
    return;
  }
  while (!bytes.empty() && error_ == 0) {
    const std::string_view piece = bytes.substr(0, kSplicePiece);
    if (!Splice(piece)) {
      // Not a pipe after all, or no memory for the pages: written the usual way.
      pipe_ = false;
      buffer_.append(bytes);
      return;
    }
    bytes.remove_prefix(piece.size());
  }
}

void Output::Write(std::string_view bytes) {
  if (bytes.empty() || !Flush()) {
    return;
  }
  while (!bytes.empty()) {
    ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error_ = errno;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    NoteOutputWritten();
  }
}

bool Output::Splice(std::string_view bytes) {
  void* pages =
      mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    return false;
  }
  std::memcpy(pages, bytes.data(), bytes.size());
  size_t done = 0;
  bool handed = true;
  while (done < bytes.size()) {
    iovec piece = {static_cast<char*>(pages) + done, bytes.size() - done};
    ssize_t count = vmsplice(fd_, &piece, 1, 0);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0 && done == 0 && errno != EPIPE) {
      handed = false;
      break;
    }
    if (count < 0) {
      error_ = errno;
      break;
    }
    done += static_cast<size_t>(count);
    NoteOutputWritten();
  }
  // The pipe holds the pages it took; the mapping is no longer needed.
  munmap(pages, bytes.size());
  return handed;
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
    NoteOutputWritten();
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
