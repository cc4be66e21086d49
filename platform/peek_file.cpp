// The type is taken from stat before the open and confirmed by fstat after it, since the name
// may be replaced in between; O_NONBLOCK makes even that race harmless.
#include "platform/peek_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TPeekState StateOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return TPeekState::Readable;
  }
  if (S_ISFIFO(mode)) {
    return TPeekState::Fifo;
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return TPeekState::Device;
  }
  if (S_ISDIR(mode)) {
    return TPeekState::Directory;
  }
  return TPeekState::Other;
}

// ENOTDIR counts as gone too: a parent in the path is no directory, so nothing can have that name.
TPeekState FailureState(int error) {
  return error == ENOENT || error == ENOTDIR ? TPeekState::Gone : TPeekState::Unreadable;
}

}  // namespace

// Descriptor_ stays open only when State_ ends as Readable; each other way out leaves it at -1,
// which the destructor and ReadAt test.
TPeekFile::TPeekFile(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0) {
    Error_ = errno;
    State_ = FailureState(Error_);
    return;
  }
  State_ = StateOf(info.st_mode);
  if (State_ != TPeekState::Readable) {
    return;
  }
  // If a FIFO has taken the name since stat, O_NONBLOCK lets the open return without a writer;
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  Descriptor_ = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Descriptor_ < 0) {
    Error_ = errno;
    State_ = FailureState(Error_);
    return;
  }
  if (fstat(Descriptor_, &info) != 0) {
    Error_ = errno;
    State_ = TPeekState::Unreadable;
  } else {
    State_ = StateOf(info.st_mode);
  }
  // Reached with Error_ still 0 when fstat worked but showed another type.
  if (State_ != TPeekState::Readable) {
    close(Descriptor_);
    Descriptor_ = -1;
    return;
  }
  // These figures come from fstat, so they describe the opened file even if the name now leads
  // elsewhere.
  Identity_.Device = static_cast<std::uint64_t>(info.st_dev);
  Identity_.Inode = static_cast<std::uint64_t>(info.st_ino);
  Identity_.Size = static_cast<std::uint64_t>(info.st_size);
  // Modification time as one number: 2 s and 5 ns give 2000000005.
  Identity_.ChangedNanoseconds =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

TPeekFile::~TPeekFile() {
  if (Descriptor_ >= 0) {
    close(Descriptor_);
  }
}

long TPeekFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t length) {
  if (Descriptor_ < 0) {
    Error_ = EBADF;
    return -1;
  }
  // Only a read interrupted by a signal is repeated; a short count goes back to the caller as it
  // is.
  while (true) {
    ssize_t got = pread(Descriptor_, buffer, length, static_cast<off_t>(offset));
    if (got >= 0) {
      return static_cast<long>(got);
    }
    if (errno != EINTR) {
      Error_ = errno;
      return -1;
    }
  }
}
