// stat, readdir and unlink behind the file entry tests; see file_entry.h.
#include "platform/file_entry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/wildcard_match.h"

namespace {

// Answers questions about file system entries with stat, so a link counts as its target and a
// dangling link as missing. FileExists uses this check directly for a plain name; for a wildcard
// it scans the directory and applies the check to the first match.
bool IsPlainEntry(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  const std::size_t slash = name.rfind('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!HasWildcard(last)) {
    return IsPlainEntry(name);
  }
  std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) {
    return false;
  }
  bool found = false;
  while (dirent* entry = readdir(listing)) {
    const std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") {
      continue;
    }
    if (WildcardMatch(last, entry_name)) {
      found = IsPlainEntry(directory + entry_name);
      // The scan stops even when the match is a directory; a later matching file does not change
      // the answer.
      break;
    }
  }
  closedir(listing);
  return found;
}

void EraseFile(const std::string& name) { unlink(name.c_str()); }

bool IsTrustedProgram(const std::string& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
    return false;
  }
  const bool owner_ok = status.st_uid == getuid() || status.st_uid == 0;
  // Mode 0755 passes, while 0775 fails on the group's write bit.
  return owner_ok && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsDirectory(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      return buffer.data();
    }
    // ERANGE means only that the buffer is too small, so it is doubled and tried again.
    if (errno != ERANGE) {
      return std::string();
    }
    buffer.resize(buffer.size() * 2);
  }
}
