// lstat, realpath, mkstemp, fchmod, write, fsync and rename behind TReplacementFile; see
// replacement_file.h.
#include "platform/replacement_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

// That of the file being replaced, else what the umask leaves of 0666.
mode_t ModeFor(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    return existing.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file that PATH names in the end: a link is replaced by what it points to, so that the
// link stays and its file gets the new bytes. False (errno set) for a name that is there but no
// regular file, or a link that leads nowhere: renaming over a device or a pipe would put an
// ordinary file in its place.
bool ResolveTarget(std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    return true;
  }
  if (S_ISLNK(entry.st_mode)) {
    char* target = ::realpath(path.c_str(), nullptr);
    if (target == nullptr) {
      return false;
    }
    path = target;
    std::free(target);
    if (::stat(path.c_str(), &entry) != 0) {
      return false;
    }
  }
  if (!S_ISREG(entry.st_mode)) {
    errno = S_ISDIR(entry.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  return true;
}

}  // namespace

TReplacementFile::TReplacementFile(std::string path) : Path(std::move(path)) {
  if (!ResolveTarget(Path)) {
    return;
  }
  Temporary = Path + ".XXXXXX";
  Descriptor = ::mkstemp(Temporary.data());
  if (Descriptor < 0) {
    Temporary.clear();
    return;
  }
  Failed = ::fchmod(Descriptor, ModeFor(Path)) != 0;
}

TReplacementFile::~TReplacementFile() {
  if (Descriptor >= 0) {
    ::close(Descriptor);
  }
  if (!Committed && !Temporary.empty()) {
    ::unlink(Temporary.c_str());
  }
}

bool TReplacementFile::Write(const char* bytes, std::size_t size) {
  while (Ok() && size > 0) {
    const ssize_t written = ::write(Descriptor, bytes, size);
    if (written < 0) {
      if (errno != EINTR) {
        Failed = true;
      }
      continue;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return Ok();
}

bool TReplacementFile::Commit() {
  bool ok = Ok() && ::fsync(Descriptor) == 0;
  int failure = ok ? 0 : errno;
  if (Descriptor >= 0) {
    if (::close(Descriptor) != 0 && ok) {
      ok = false;
      failure = errno;
    }
    Descriptor = -1;
  }
  if (ok && ::rename(Temporary.c_str(), Path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  Committed = ok;
  if (!ok) {
    ::unlink(Temporary.c_str());
    Temporary.clear();
    errno = failure != 0 ? failure : EIO;
  }
  return ok;
}
