// The excluded directory and its files are taken once, when the search starts.
#include "grep/excluded_places.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace grepcom {

// Takes a snapshot of one directory's identity and of the regular files directly in it, then
// answers lookups by comparing device and inode pairs. If the directory cannot be opened or
// examined the result excludes nothing, but if only its listing fails the directory itself stays
// excluded.
ExcludedPlaces ExcludedPlaces::FromEnvironment() {
  const char* path = getenv("KELDOR_CAPTURE_DIR");
  return path == nullptr ? ExcludedPlaces() : ForDirectory(path);
}

ExcludedPlaces ExcludedPlaces::ForDirectory(const std::string& path) {
  ExcludedPlaces places;
  if (path.empty()) {
    return places;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (fd < 0) {
    return places;
  }
  if (fstat(fd, &info) != 0) {
    close(fd);
    return places;
  }
  places.has_directory_ = true;
  places.device_ = info.st_dev;
  places.inode_ = info.st_ino;
  // On success the stream owns fd, which fstatat still uses below, and closedir closes it; only
  // the failure branch closes it by hand.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return places;
  }
  while (struct dirent* entry = readdir(dir)) {
    struct stat file;
    // A symbolic link is judged as itself, so its target is not added to the list.
    if (fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode)) {
      places.files_.emplace_back(file.st_dev, file.st_ino);
    }
  }
  closedir(dir);
  return places;
}

bool ExcludedPlaces::IsDirectory(dev_t device, ino_t inode) const {
  return has_directory_ && device == device_ && inode == inode_;
}

bool ExcludedPlaces::IsFile(dev_t device, ino_t inode) const {
  for (auto [file_device, file_inode] : files_) {
    if (device == file_device && inode == file_inode) {
      return true;
    }
  }
  return false;
}

// Inode numbers repeat across devices, so true is only a hint that IsFile has to confirm.
bool ExcludedPlaces::MayBeFile(ino_t inode) const {
  for (const auto& file : files_) {
    if (file.second == inode) {
      return true;
    }
  }
  return false;
}

bool ExcludedPlaces::HoldsPath(const std::string& path) const {
  if (!has_directory_) {
    return false;
  }
  size_t slash = path.find_last_of('/');
  // "a.txt" gives ".", "/a.txt" gives "/", and "out/a.txt" gives "out".
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return stat(parent.c_str(), &info) == 0 && IsDirectory(info.st_dev, info.st_ino);
}

}  // namespace grepcom
