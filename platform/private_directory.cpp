// Creation and removal of the private temporary directory; see private_directory.h. Removal
// reads the directory with getdents64 and unlinkat, since opendir and readdir may allocate and
// the same code runs from a signal handler.
#include "platform/private_directory.h"

#include <fcntl.h>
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

void RemoveAction(void* context) { RemovePrivateDirectory(static_cast<const char*>(context)); }

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

void RemovePrivateDirectory(const char* path) {
  // Removing entries while reading the directory may make a file system skip some, so a pass
  // that leaves the directory non-empty is repeated a few times.
  for (int pass = 0; pass < 4; ++pass) {
    int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (directory < 0) {
      return;
    }
    alignas(8) char buffer[4096];
    for (;;) {
      long length = syscall(SYS_getdents64, directory, buffer, sizeof(buffer));
      if (length <= 0) {
        break;
      }
      for (long position = 0; position < length;) {
        auto* entry = reinterpret_cast<TDirectoryEntryHeader*>(buffer + position);
        if (!IsDotOrDotDot(entry->Name)) {
          unlinkat(directory, entry->Name, 0);
        }
        position += entry->RecordLength;
      }
    }
    close(directory);
    if (rmdir(path) == 0 || errno != ENOTEMPTY) {
      return;
    }
  }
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
    pattern += "keldor-XXXXXX";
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
