// Mask matching over characters rather than bytes, so ? takes one UTF-8 character; a byte that
// is not valid UTF-8 counts as one character of its own. Case is compared through the
// case-equivalence classes of case_fold.h, with a fast path for ASCII.
#include "grep/mask.h"

#include <vector>

#include "grep/case_fold.h"
#include "grep/pattern.h"

namespace grepcom {

namespace {

uint32_t FoldKey(uint32_t code) {
  if (code < 0x80) {
    return (code >= 'A' && code <= 'Z') ? code + 32 : code;
  }
  if (code >= kRawByteBase) {
    return code;
  }
  return CaseOrbit(code).front();
}

std::vector<uint32_t> Keys(std::string_view text) {
  std::vector<uint32_t> keys;
  size_t pos = 0;
  while (pos < text.size()) {
    keys.push_back(FoldKey(ReadCharacter(text, pos)));
  }
  return keys;
}

constexpr uint32_t kStar = 0xFFFFFFFF;
constexpr uint32_t kQuestion = 0xFFFFFFFE;

std::vector<uint32_t> PatternKeys(std::string_view pattern) {
  std::vector<uint32_t> keys;
  size_t pos = 0;
  while (pos < pattern.size()) {
    if (pattern[pos] == '*') {
      ++pos;
      if (keys.empty() || keys.back() != kStar) {
        keys.push_back(kStar);
      }
    } else if (pattern[pos] == '?') {
      ++pos;
      keys.push_back(kQuestion);
    } else {
      keys.push_back(FoldKey(ReadCharacter(pattern, pos)));
    }
  }
  return keys;
}

// Classic wildcard matching with one remembered star: linear in practice, never exponential.
bool WildcardMatch(const std::vector<uint32_t>& pattern, const std::vector<uint32_t>& name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = SIZE_MAX;
  size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == kStar) {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == kQuestion || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != SIZE_MAX) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == kStar) {
    ++p;
  }
  return p == pattern.size();
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The same matching over ASCII bytes, without building character arrays: nearly every name and
// mask is ASCII, and a walk matches every name it lists.
bool AsciiWildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = SIZE_MAX;
  size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != SIZE_MAX) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool WildcardMatchText(std::string_view pattern, std::string_view name) {
  if (IsAscii(pattern) && IsAscii(name)) {
    return AsciiWildcardMatch(pattern, name);
  }
  return WildcardMatch(PatternKeys(pattern), Keys(name));
}

}  // namespace

SplitMask SplitMaskPath(std::string_view mask) {
  SplitMask split;
  size_t slash = mask.rfind('/');
  if (slash == std::string_view::npos) {
    split.Name = std::string(mask);
  } else {
    split.Directory = std::string(mask.substr(0, slash + 1));
    split.Name = std::string(mask.substr(slash + 1));
  }
  return split;
}

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool MaskMatches(std::string_view pattern, std::string_view name) {
  if (name.empty()) {
    return false;
  }
  if (name[0] == '.' && !AllowsDotNames(pattern)) {
    return false;
  }
  if (WildcardMatchText(pattern, name)) {
    return true;
  }
  // "NAME.*" also takes a NAME without any dot, as "*.*" takes every name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return WildcardMatchText(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace grepcom
