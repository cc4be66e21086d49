// Exclusions are matched with the mask rules of mask.h, component by component against the
// end of a path. A set of masks that every exclusion together leaves empty is caught before the
// walk for the plain cases: an exclusion of every name, or of exactly the name a mask asks for.
#include "grep/walk_filter.h"

#include "grep/mask.h"

namespace grepcom {

namespace {

std::vector<std::string> Components(std::string_view text) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t slash = text.find('/', pos);
    if (slash == std::string_view::npos) {
      slash = text.size();
    }
    if (slash > pos) {
      parts.emplace_back(text.substr(pos, slash - pos));
    }
    pos = slash + 1;
  }
  return parts;
}

bool AllStars(std::string_view pattern) {
  if (pattern == "*.*") {
    return true;
  }
  return !pattern.empty() && pattern.find_first_not_of('*') == std::string_view::npos;
}

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return lower;
}

// True when the file exclusion `exclusion` leaves out every name the mask component `name`
// matches.
bool Covers(const Exclusion& exclusion, std::string_view name) {
  if (exclusion.DirectoryOnly || exclusion.Components.size() != 1) {
    return false;
  }
  const std::string& pattern = exclusion.Components[0];
  if (AllStars(pattern)) {
    return !AllowsDotNames(name) || AllowsDotNames(pattern);
  }
  if (Lowered(pattern) == Lowered(name)) {
    return true;
  }
  return !HasWildcards(name) && MaskMatches(pattern, name);
}

}  // namespace

std::optional<std::string> WalkFilter::FromMasks(const std::vector<std::string>& masks,
                                                 bool ignore_files, WalkFilter& filter,
                                                 std::vector<std::string>& includes) {
  filter = WalkFilter{};
  filter.ignore_files_ = ignore_files;
  includes.clear();
  for (const std::string& mask : masks) {
    if (mask.empty() || mask[0] != '!') {
      includes.push_back(mask);
      continue;
    }
    Exclusion exclusion;
    exclusion.Text = mask;
    std::string_view body = std::string_view(mask).substr(1);
    exclusion.DirectoryOnly = !body.empty() && body.back() == '/';
    exclusion.Components = Components(body);
    if (exclusion.Components.empty()) {
      return "the exclusion " + mask + " names nothing to leave out (write !NAME or !DIR/)";
    }
    filter.exclusions_.push_back(std::move(exclusion));
  }
  if (includes.empty()) {
    includes.push_back("*.*");
  }
  for (const std::string& include : includes) {
    SplitMask split = SplitMaskPath(include);
    std::string_view name = split.Name.empty() ? std::string_view("*") : split.Name;
    bool covered = false;
    for (const Exclusion& exclusion : filter.exclusions_) {
      covered = covered || Covers(exclusion, name);
    }
    if (!covered) {
      return std::nullopt;
    }
  }
  std::string text;
  for (const std::string& mask : masks) {
    text += (text.empty() ? "" : " ") + mask;
  }
  return "the exclusions leave out every file the masks name: " + text;
}

bool WalkFilter::Excludes(std::string_view path, size_t leaf, bool is_directory) const {
  for (const Exclusion& exclusion : exclusions_) {
    if (exclusion.DirectoryOnly && !is_directory) {
      continue;
    }
    // The last components of the path, from the leaf backwards.
    size_t end = path.size();
    size_t start = leaf;
    bool matched = true;
    for (size_t k = exclusion.Components.size(); k-- > 0;) {
      if (!MaskMatches(exclusion.Components[k], path.substr(start, end - start))) {
        matched = false;
        break;
      }
      if (k == 0) {
        break;
      }
      if (start == 0) {
        matched = false;
        break;
      }
      end = start - 1;  // the "/" before the component
      size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
      start = slash == std::string_view::npos || slash >= end ? 0 : slash + 1;
      if (end == 0) {
        matched = false;
        break;
      }
    }
    if (matched) {
      return true;
    }
  }
  return false;
}

}  // namespace grepcom
