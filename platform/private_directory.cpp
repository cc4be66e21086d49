// Creation, removal and the sweep of the private temporary directory; see private_directory.h.
// Removal reads the directory with getdents64 and unlinkat, since opendir and readdir may
// allocate and the same code runs from a signal handler.
#include "platform/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/cleanup_registry.h"

namespace {

struct TDirectoryEntryHeader {
  unsigned long long Inode;
  long long Offset;
  unsigned short RecordLength;
  unsigned char Type;
  char Name[1];
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void RemoveAction(void* context) { RemovePrivateDirectory(static_cast<const char*>(context)); }

constexpr char kNamePrefix[] = "keldor-";

// The owner's process id in a name "keldor-<pid>-XXXXXX"; 0 for any other name.
pid_t OwnerOf(const char* name) {
  if (std::strncmp(name, kNamePrefix, sizeof(kNamePrefix) - 1) != 0) {
    return 0;
  }
  const char* digits = name + sizeof(kNamePrefix) - 1;
  long long owner = 0;
  const char* p = digits;
  for (; *p >= '0' && *p <= '9' && p - digits < 10; ++p) {
    owner = owner * 10 + (*p - '0');
  }
  if (p == digits || *p != '-' || std::strlen(p + 1) != 6 || owner > 0x7fffffff) {
    return 0;
  }
  return static_cast<pid_t>(owner);
}

// Removes the directory NAME (relative to AT, or absolute) with its entries, and with its
// subdirectories down to DEPTH levels. Async-signal-safe. Without a free descriptor the
// entries cannot be read, but an empty directory still goes.
void RemoveDirectoryAt(int at, const char* name, int depth) {
  // Removing entries while reading the directory may make a file system skip some, so a pass
  // that leaves the directory non-empty is repeated a few times.
  for (int pass = 0; pass < 4; ++pass) {
    const int directory = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (directory >= 0) {
      alignas(8) char buffer[4096];
      for (;;) {
        const long length = syscall(SYS_getdents64, directory, buffer, sizeof(buffer));
        if (length <= 0) {
          break;
        }
        for (long position = 0; position < length;) {
          auto* entry = reinterpret_cast<TDirectoryEntryHeader*>(buffer + position);
          if (!IsDotOrDotDot(entry->Name)) {
            // A file system that gives no entry types shows a directory by unlink's EISDIR.
            const bool is_directory = entry->Type == DT_DIR ||
                                      (entry->Type == DT_UNKNOWN &&
                                       unlinkat(directory, entry->Name, 0) != 0 && errno == EISDIR);
            if (!is_directory) {
              unlinkat(directory, entry->Name, 0);
            } else if (depth > 0) {
              RemoveDirectoryAt(directory, entry->Name, depth - 1);
            }
          }
          position += entry->RecordLength;
        }
      }
      close(directory);
    }
    if (unlinkat(at, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY || directory < 0) {
      return;
    }
  }
}

}  // namespace

void RemovePrivateDirectory(const char* path) { RemoveDirectoryAt(AT_FDCWD, path, 2); }

bool NoRoomLeftAt(const std::string& path) {
  // Less than a capture buffer's worth: the next write of one would fail.
  constexpr unsigned long long kLittle = 1024 * 1024;
  struct statvfs status {};
  return statvfs(path.c_str(), &status) == 0 &&
         static_cast<unsigned long long>(status.f_bavail) * status.f_frsize < kLittle;
}

void SweepStalePrivateDirectories(const std::string& base) {
  const int directory = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    return;
  }
  // The names are collected first: removing while reading could make the read skip entries.
  std::vector<std::string> stale;
  alignas(8) char buffer[4096];
  for (;;) {
    const long length = syscall(SYS_getdents64, directory, buffer, sizeof(buffer));
    if (length <= 0) {
      break;
    }
    for (long position = 0; position < length;) {
      auto* entry = reinterpret_cast<TDirectoryEntryHeader*>(buffer + position);
      position += entry->RecordLength;
      const pid_t owner = OwnerOf(entry->Name);
      struct stat status {};
      // Only a real directory of this user, whose owner process no longer exists; a process
      // that exists under another user (EPERM) is not gone.
      if (owner > 0 && owner != getpid() &&
          fstatat(directory, entry->Name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(status.st_mode) && status.st_uid == getuid() && kill(owner, 0) != 0 &&
          errno == ESRCH) {
        stale.emplace_back(entry->Name);
      }
    }
  }
  for (const std::string& name : stale) {
    RemoveDirectoryAt(directory, name.c_str(), 2);
  }
  close(directory);
}

std::unique_ptr<TPrivateDirectory> TPrivateDirectory::Create() {
  std::vector<std::string> bases;
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      bases.emplace_back(value);
    }
  }
  bases.emplace_back("/tmp");
  int last_error = ENOENT;
  for (const std::string& base : bases) {
    std::string pattern = base;
    if (pattern.back() != '/') {
      pattern += '/';
    }
    // The owner's process id in the name lets a later start tell a directory whose owner was
    // killed (and could not clean up) from one in use.
    SweepStalePrivateDirectories(base);
    pattern += kNamePrefix + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the directory with mode 0700 whatever the umask says.
    if (mkdtemp(buffer.data()) != nullptr) {
      std::string path(buffer.data());
      if (path.front() != '/') {
        char* absolute = realpath(path.c_str(), nullptr);
        if (absolute != nullptr) {
          path = absolute;
          std::free(absolute);
        }
      }
      return std::unique_ptr<TPrivateDirectory>(new TPrivateDirectory(path));
    }
    last_error = errno;
  }
  errno = last_error;
  return nullptr;
}

TPrivateDirectory::TPrivateDirectory(std::string path) : DirectoryPath(std::move(path)) {
  // The registry keeps a pointer into DirectoryPath, which never changes after this.
  CleanupSlot = RegisterCleanup(RemoveAction, const_cast<char*>(DirectoryPath.c_str()));
}

TPrivateDirectory::~TPrivateDirectory() {
  // Removing before unregistering leaves no moment in which a fatal signal would skip it.
  RemovePrivateDirectory(DirectoryPath.c_str());
  UnregisterCleanup(CleanupSlot);
}

std::string TPrivateDirectory::FileName(const std::string& name) const {
  return DirectoryPath + "/" + name;
}
