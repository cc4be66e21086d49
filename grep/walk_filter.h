// What a tree search leaves out beyond the dot rule: the exclusions among the file masks ("!*.o",
// "!build/") and, with g, what ignore files leave out (ignore_rules.h). The filter is made once
// per search from the command line; the walker (walker.h) asks it for every name it lists.
#ifndef GREP_WALK_FILTER_H_
#define GREP_WALK_FILTER_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grep/ignore_rules.h"

namespace grepcom {

// One exclusion: its mask components (matched against the last components of a path, so that
// "!gen/*.c" leaves out a gen/x.c at any depth) and whether it names directories ("!dir/").
struct Exclusion {
  std::vector<std::string> Components;
  bool DirectoryOnly = false;
  std::string Text;  // as typed, for messages
};

class WalkFilter {
 public:
  // Splits `masks` into the masks to search (`includes`) and exclusions. Exclusions alone search
  // every file of the current directory ("*.*"). Returns an error for an empty exclusion or when
  // the exclusions leave out every file the masks could name.
  static std::optional<std::string> FromMasks(const std::vector<std::string>& masks,
                                              bool ignore_files, WalkFilter& filter,
                                              std::vector<std::string>& includes);

  bool HasExclusions() const { return !exclusions_.empty(); }
  bool UsesIgnoreFiles() const { return ignore_files_; }
  bool Active() const { return HasExclusions() || ignore_files_; }

  // True when an exclusion leaves out `path` (a shown path, a directory's without its "/"),
  // whose last component starts at `leaf`.
  bool Excludes(std::string_view path, size_t leaf, bool is_directory) const;

 private:
  std::vector<Exclusion> exclusions_;
  bool ignore_files_ = false;
};

}  // namespace grepcom

#endif  // GREP_WALK_FILTER_H_
