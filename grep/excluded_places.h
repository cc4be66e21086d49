// Places a search never reads: the directory named by KELDOR_CAPTURE_DIR, where the program that
// reads GREP.COM's output keeps what it captures. Were that directory inside the searched tree,
// the search would read its own output as it grows. The directory is known by device and inode,
// so any path to it is caught; the files in it when the search starts are known the same way, so
// a link to one elsewhere is passed over too. walker.h and search_run.h ask here.
#ifndef GREP_EXCLUDED_PLACES_H_
#define GREP_EXCLUDED_PLACES_H_

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace grepcom {

class ExcludedPlaces {
 public:
  // From KELDOR_CAPTURE_DIR; nothing is excluded when it is unset, empty or names no directory.
  static ExcludedPlaces FromEnvironment();
  static ExcludedPlaces ForDirectory(const std::string& path);

  bool Empty() const { return !has_directory_; }
  bool IsDirectory(dev_t device, ino_t inode) const;
  bool IsFile(dev_t device, ino_t inode) const;
  // False when no excluded file has this inode number, on any device: a listing asks for a
  // file's device only then.
  bool MayBeFile(ino_t inode) const;
  // True when the file `path` lies directly in the excluded directory.
  bool HoldsPath(const std::string& path) const;

 private:
  bool has_directory_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<std::pair<dev_t, ino_t>> files_;
};

}  // namespace grepcom

#endif  // GREP_EXCLUDED_PLACES_H_
