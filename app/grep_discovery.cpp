// The candidate order of GREP's search; see grep_discovery.h.
#include "app/grep_discovery.h"

#include "support/path_utils.h"

std::string SearchGrep(const std::string& path_variable) {
  if (FileExists(kGrepName)) {
    return kGrepName;
  }
  std::size_t start = 0;
  // The bound is inclusive so that an empty last element counts: for "/bin:" start reaches 5, the
  // size, and the bare name is tried once more.
  while (start <= path_variable.size()) {
    const std::size_t colon = path_variable.find(':', start);
    // Without a further colon the count is npos, which takes the rest of the string.
    const std::string directory =
        path_variable.substr(start, colon == std::string::npos ? colon : colon - start);
    std::string candidate = kGrepName;
    if (!directory.empty()) {
      candidate = directory.back() == '/' ? directory + kGrepName : directory + "/" + kGrepName;
    }
    if (FileExists(candidate)) {
      return candidate;
    }
    if (colon == std::string::npos) {
      break;
    }
    start = colon + 1;
  }
  return std::string();
}

std::string PipePathBeside(const std::string& own_path) {
  const std::string directory = DirOf(own_path);
  // An unknown directory gives an empty result, not a bare pipe name that would resolve against
  // the current directory.
  return directory.empty() ? std::string() : directory + kPipeName;
}
