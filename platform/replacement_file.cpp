// lstat, realpath, mkostemp, fchmod, write, fsync and rename behind TReplacementFile; see
// replacement_file.h. The temporary file's name sits in the cleanup registry from its creation
// to its rename or removal, so that a fatal signal removes it too.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/cleanup_registry.h"
#include "platform/named_file.h"

namespace {

void UnlinkAction(void* context) { ::unlink(static_cast<const char*>(context)); }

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
    // Somebody else's link in a directory we may write is no way to a file of ours.
    if (!LinkMayBeFollowed(path)) {
      errno = EACCES;
      return false;
    }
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
  Descriptor = ::mkostemp(Temporary.data(), O_CLOEXEC);
  if (Descriptor < 0) {
    Temporary.clear();
    return;
  }
  // The registry keeps a pointer into Temporary, which does not change until it is forgotten.
  CleanupSlot = RegisterCleanup(UnlinkAction, Temporary.data());
  Failed = ::fchmod(Descriptor, ModeFor(Path)) != 0;
}

TReplacementFile::~TReplacementFile() { Discard(); }

void TReplacementFile::Discard() {
  if (Descriptor >= 0) {
    ::close(Descriptor);
    Descriptor = -1;
  }
  if (!Committed && !Temporary.empty()) {
    ::unlink(Temporary.c_str());
  }
  Temporary.clear();
  Failed = true;
  ForgetCleanup();
}

void TReplacementFile::ForgetCleanup() {
  // Unregistered only once the name is gone: no moment in which a signal would skip it.
  UnregisterCleanup(CleanupSlot);
  CleanupSlot = -1;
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
  }
  Temporary.clear();
  ForgetCleanup();
  if (!ok) {
    errno = failure != 0 ? failure : EIO;
  }
  return ok;
}
