// A matcher over code points with one remembered star, which is linear enough for file names;
// letters are compared in their upper-case forms of case_table.h. See wildcard_match.h.
#include "platform/wildcard_match.h"

#include <cstddef>
#include <vector>

#include "platform/case_table.h"

namespace {

// A byte that is not part of valid UTF-8 becomes a value no character has, so it matches only
// itself (and "?").
constexpr char32_t kStrayByteBase = 0x110000;

std::vector<char32_t> FoldedCodePoints(std::string_view text) {
  std::vector<char32_t> result;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      value = lead & 0x07;
    }
    bool valid = length > 0 && at + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      valid = (next & 0xC0) == 0x80;
      value = (value << 6) | (next & 0x3F);
    }
    if (!valid) {
      result.push_back(kStrayByteBase + lead);
      ++at;
      continue;
    }
    result.push_back(UpperCaseOf(value));
    at += length;
  }
  return result;
}

}  // namespace

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != name.npos; }

bool WildcardMatch(std::string_view pattern_text, std::string_view name_text) {
  if (pattern_text.size() >= 2 && pattern_text.substr(pattern_text.size() - 2) == ".*" &&
      name_text.find('.') == name_text.npos) {
    return WildcardMatch(pattern_text.substr(0, pattern_text.size() - 2), name_text);
  }
  const std::vector<char32_t> pattern = FoldedCodePoints(pattern_text);
  const std::vector<char32_t> name = FoldedCodePoints(name_text);
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = pattern.size();
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star < pattern.size()) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') {
    ++p;
  }
  return p == pattern.size();
}
