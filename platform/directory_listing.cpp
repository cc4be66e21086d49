// opendir and readdir, statvfs and chdir behind directory_listing.h. An entry whose type the
// directory does not tell, or a link, is looked at with stat, so that links to directories
// count as directories.
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

std::vector<std::string> SubdirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) {
    return names;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info {};
      is_directory = fstatat(dirfd(listing), name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    if (is_directory) {
      names.push_back(name);
    }
  }
  closedir(listing);
  // std::string compares as unsigned bytes.
  std::sort(names.begin(), names.end());
  return names;
}

bool FileSystemAnswers(const std::string& path) {
  struct statvfs info {};
  return statvfs(path.c_str(), &info) == 0;
}

bool ChangeDirectory(const std::string& directory) { return chdir(directory.c_str()) == 0; }
