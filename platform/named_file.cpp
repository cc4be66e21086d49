// open with O_NOFOLLOW first, and lstat before following a link; see named_file.h. The link is
// looked at again after the open that follows it: a link swapped for another between the two
// steps is noticed, and the file refused.
#include "platform/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Opens a name in up to two attempts and returns a descriptor or an outcome with errno set.
// OpenRegularFile goes on to OpenThroughLink only when the first open fails with ELOOP. Whatever
// was opened is then judged by fstat on the descriptor, not by another look at the name.
// ReadRegularFile builds on this and closes the descriptor itself. errno carries the reason from
// step to step, so it is set after close, which could change it.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool OwnedLink(const struct stat& entry) {
  return S_ISLNK(entry.st_mode) && entry.st_uid == geteuid();
}

int OpenRetrying(const std::string& name, int flags) {
  int descriptor;
  do {
    descriptor = open(name.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// NAME is a link: opens what it leads to when the rule allows; -1 with errno ENOENT otherwise.
int OpenThroughLink(const std::string& name) {
  struct stat link {};
  if (lstat(name.c_str(), &link) != 0) {
    return -1;
  }
  // The entry stopped being a link after the first open. ELOOP makes OpenRegularFile report Failed
  // here, not Absent.
  if (!S_ISLNK(link.st_mode)) {
    errno = ELOOP;
    return -1;
  }
  if (!OwnedLink(link)) {
    errno = ENOENT;
    return -1;
  }
  const int descriptor = OpenRetrying(name, kReadFlags);
  if (descriptor < 0) {
    return -1;
  }
  struct stat again {};
  if (lstat(name.c_str(), &again) != 0 || again.st_dev != link.st_dev ||
      again.st_ino != link.st_ino || !OwnedLink(again)) {
    close(descriptor);
    errno = ENOENT;
    return -1;
  }
  return descriptor;
}

}  // namespace

bool LinkMayBeFollowed(const std::string& name) {
  // Any lstat error gives true, not just a missing entry, so true does not promise that NAME
  // opens.
  struct stat entry {};
  return lstat(name.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode) || OwnedLink(entry);
}

TOpenedFile OpenRegularFile(const std::string& name) {
  TOpenedFile opened;
  int descriptor = OpenRetrying(name, kReadFlags | O_NOFOLLOW);
  if (descriptor < 0 && errno == ELOOP) {
    descriptor = OpenThroughLink(name);
  }
  if (descriptor < 0) {
    // A name below a plain file gives ENOTDIR and counts as absent too.
    opened.Outcome =
        errno == ENOENT || errno == ENOTDIR ? TOpenOutcome::Absent : TOpenOutcome::Failed;
    return opened;
  }
  struct stat info {};
  if (fstat(descriptor, &info) != 0) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return opened;
  }
  if (!S_ISREG(info.st_mode)) {
    close(descriptor);
    opened.Outcome = S_ISDIR(info.st_mode) ? TOpenOutcome::Directory : TOpenOutcome::NotRegularFile;
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return opened;
  }
  // O_NONBLOCK kept the open from waiting on a FIFO; a regular file's reader gets a blocking
  // descriptor back.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  opened.Outcome = TOpenOutcome::Opened;
  opened.Descriptor = descriptor;
  return opened;
}

TOpenOutcome ReadRegularFile(const std::string& name, std::string& bytes, std::size_t limit) {
  bytes.clear();
  const TOpenedFile opened = OpenRegularFile(name);
  if (opened.Outcome != TOpenOutcome::Opened) {
    return opened.Outcome;
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = read(opened.Descriptor, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0) {
      break;
    }
    // Tested before the append, so BYTES never grows past LIMIT, and a file of exactly LIMIT bytes
    // still passes.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      error = EFBIG;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(opened.Descriptor);
  if (error != 0) {
    bytes.clear();
    errno = error;
    return TOpenOutcome::Failed;
  }
  return TOpenOutcome::Opened;
}
