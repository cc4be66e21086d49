// File masks: a path whose last component may hold * and ?, matched against names ignoring case
// as on DOS. "*.*" matches every name, and a name with no dot matches a mask ending in ".*". Names
// that begin with "." are matched only by a mask whose last component begins with ".".
#ifndef GREP_MASK_H_
#define GREP_MASK_H_

#include <string>
#include <string_view>

namespace grepcom {

struct SplitMask {
  std::string Directory;  // as typed, ending in "/", or empty for the current directory
  std::string Name;       // the last component; may be empty ("src/")
};

SplitMask SplitMaskPath(std::string_view mask);

bool HasWildcards(std::string_view name);

// True when `name` matches the mask component `pattern`, ignoring case, with the dot rule.
bool MaskMatches(std::string_view pattern, std::string_view name);

// True when a mask component lets names beginning with "." match (and be walked into).
inline bool AllowsDotNames(std::string_view pattern) {
  return !pattern.empty() && pattern[0] == '.';
}

}  // namespace grepcom

#endif  // GREP_MASK_H_
