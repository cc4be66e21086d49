// The candidate order of GREP's search; see grep_discovery.h.
#include "app/grep_run/grep_discovery.h"

#include "platform/file_entry.h"
#include "support/path_utils.h"

namespace {

// The current directory's GREP.COM is taken only when it is safe to run: anyone may drop a file
// of that name into a shared directory where the user happens to start keldor.
bool UsableHere(const std::string& candidate) {
  return FileExists(candidate) && IsTrustedProgram(candidate);
}

}  // namespace

std::string SearchGrep(const std::string& path_variable, const std::string& own_path) {
  if (UsableHere(kGrepName)) {
    return kGrepName;
  }
  std::size_t start = 0;
  while (start <= path_variable.size()) {
    const std::size_t colon = path_variable.find(':', start);
    const std::string directory =
        path_variable.substr(start, colon == std::string::npos ? colon : colon - start);
    std::string candidate = kGrepName;
    if (!directory.empty()) {
      candidate = directory.back() == '/' ? directory + kGrepName : directory + "/" + kGrepName;
    }
    if (directory.empty() ? UsableHere(candidate) : FileExists(candidate)) {
      return candidate;
    }
    if (colon == std::string::npos) {
      break;
    }
    start = colon + 1;
  }
  const std::string own_directory = DirOf(own_path);
  if (!own_directory.empty() && FileExists(own_directory + kGrepName)) {
    return own_directory + kGrepName;
  }
  return std::string();
}

std::string PipePathBeside(const std::string& own_path) {
  const std::string directory = DirOf(own_path);
  return directory.empty() ? std::string() : directory + kPipeName;
}
