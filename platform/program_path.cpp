// /proc/self/exe first, because argv[0] is whatever the starter chose to pass; see
// program_path.h.
#include "platform/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Turns a program name into a path, with an empty string for not found. OwnProgramPath falls back
// on ResolveAlongPath when the kernel's link gives no usable answer. Paths found by the search go
// through realpath, so symbolic links are resolved and the last part may differ from the name
// asked for.
std::string Absolute(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    return std::string();
  }
  std::string result(resolved);
  std::free(resolved);
  return result;
}

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  // Directories often carry execute permission too, so access alone would accept them.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ResolveAlongPath(const std::string& argv0, const std::string& path_variable) {
  if (argv0.empty()) {
    return std::string();
  }
  if (argv0.find('/') != std::string::npos) {
    return IsExecutableFile(argv0) ? Absolute(argv0) : std::string();
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path_variable.find(':', start);
    std::string directory = path_variable.substr(start, colon - start);
    // An empty entry, as in "/bin::/usr/bin", means the current directory.
    std::string candidate = directory.empty() ? argv0 : directory + "/" + argv0;
    if (IsExecutableFile(candidate)) {
      return Absolute(candidate);
    }
    if (colon == std::string::npos) {
      return std::string();
    }
    start = colon + 1;
  }
}

std::string OwnProgramPath(const char* argv0) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // A result that fills all PATH_MAX bytes may have been cut short by readlink, so it is not used.
  if (length > 0 && static_cast<std::size_t>(length) < buffer.size() - 1) {
    return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  const char* path_variable = std::getenv("PATH");
  return ResolveAlongPath(argv0 == nullptr ? "" : argv0,
                          path_variable == nullptr ? "" : path_variable);
}
