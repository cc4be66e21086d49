// Parser of the search-string dialect (see pattern.h). Anchors count only at the very start and
// end; a * or + with nothing before it stands for itself, as in the classic tools.
#include "grep/pattern.h"

#include <algorithm>
#include <iterator>

#include "grep/utf8.h"

namespace grepcom {

void CharSet::Add(uint32_t low, uint32_t high) { Ranges.emplace_back(low, high); }

// Sorting by low end means a range can only touch the last merged one, so a single pass is enough.
// Ranges that merely adjoin are joined too: a-c and d-f become a-f.
void CharSet::Normalize() {
  std::sort(Ranges.begin(), Ranges.end());
  std::vector<std::pair<uint32_t, uint32_t>> merged;
  for (const auto& range : Ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  Ranges = std::move(merged);
}

bool CharSet::Contains(uint32_t code) const {
  // The ranges are sorted and apart (Normalize): the last range starting at or below the code
  // is the only one that can hold it.
  auto after =
      std::upper_bound(Ranges.begin(), Ranges.end(), code,
                       [](uint32_t value, const auto& range) { return value < range.first; });
  bool inside = after != Ranges.begin() && code <= std::prev(after)->second;
  return inside != Negated;
}

// Needs pos < text.size(), since text[pos] is read when decoding fails. Such a byte is taken
// alone, so pos still moves on: 0xFF becomes 0x1100FF, above every Unicode code point.
uint32_t ReadCharacter(std::string_view text, size_t& pos) {
  uint32_t code = 0;
  size_t length = DecodeUtf8(text.substr(pos), code);
  if (length == 0) {
    code = kRawByteBase + static_cast<unsigned char>(text[pos]);
    length = 1;
  }
  pos += length;
  return code;
}

namespace {

// One member of a set: an escaped or plain character.
bool ReadSetMember(std::string_view text, size_t& pos, uint32_t& code, std::string& error) {
  // The character after a backslash loses its special meaning, so \] is a member rather than the
  // end of the set.
  if (text[pos] == '\\') {
    ++pos;
    if (pos >= text.size()) {
      error = "unclosed [ in search string";
      return false;
    }
  }
  code = ReadCharacter(text, pos);
  return true;
}

}  // namespace

// Takes text[0] to be the bracket without checking it. The shortest valid set, such as [a], has
// length 3, so 0 is free to signal an error.
size_t ParseBracketSet(std::string_view text, CharSet& set, std::string& error) {
  set = CharSet{};
  size_t pos = 1;
  if (pos < text.size() && text[pos] == '^') {
    set.Negated = true;
    ++pos;
  }
  bool first = true;
  while (true) {
    if (pos >= text.size()) {
      error = "unclosed [ in search string";
      return 0;
    }
    // A ] in first place, also after ^, is a member: []] is the set holding just ].
    if (text[pos] == ']' && !first) {
      break;
    }
    first = false;
    uint32_t low = 0;
    if (!ReadSetMember(text, pos, low, error)) {
      return 0;
    }
    uint32_t high = low;
    // A hyphen right before ] is a plain member, so [a-] holds a and -. After a complete range it
    // starts a new member: [a-c-e] is a to c, - and e.
    if (pos + 1 < text.size() && text[pos] == '-' && text[pos + 1] != ']') {
      ++pos;
      if (!ReadSetMember(text, pos, high, error)) {
        return 0;
      }
      if (high < low) {
        error = "range out of order in [ ] of search string";
        return 0;
      }
    }
    set.Add(low, high);
  }
  set.Normalize();
  return pos + 1;
}

// Runs the full parse and drops the set, so a malformed set gives 0 and the same messages as
// ParseBracketSet.
size_t BracketSetLength(std::string_view text, std::string& error) {
  CharSet set;
  return ParseBracketSet(text, set, error);
}

std::string WordSetError(std::string_view set, std::string error) {
  // The set is no search string, whatever the bracket parser says.
  const std::string_view where = " in search string";
  if (error.ends_with(where)) {
    error.resize(error.size() - where.size());
  }
  return "bad word-character set " + std::string(set) + ": " + error;
}

// On failure, out keeps the items parsed so far, so use it only after true.
bool ParsePattern(std::string_view text, bool regex, Pattern& out, std::string& error) {
  out = Pattern{};
  size_t pos = 0;
  if (!regex) {
    while (pos < text.size()) {
      PatternItem item;
      item.Code = ReadCharacter(text, pos);
      out.Items.push_back(item);
    }
    return true;
  }
  if (!text.empty() && text[0] == '^') {
    out.AnchorStart = true;
    pos = 1;
  }
  while (pos < text.size()) {
    char c = text[pos];
    // An escaped \$ never gets here, because the backslash branch below consumes both characters.
    if (c == '$' && pos + 1 == text.size()) {
      out.AnchorEnd = true;
      break;
    }
    // The start anchor is not an item, so in ^*a the star is a literal, while in ** the second
    // star repeats the first.
    if ((c == '*' || c == '+') && !out.Items.empty()) {
      PatternItem& last = out.Items.back();
      PatternItem::Repeat wanted =
          c == '*' ? PatternItem::Repeat::kStar : PatternItem::Repeat::kPlus;
      // a** is a*, a+* and a*+ are a*, a++ is a+.
      if (last.Count == PatternItem::Repeat::kOnce || wanted == PatternItem::Repeat::kStar) {
        last.Count = wanted;
      }
      ++pos;
      continue;
    }
    PatternItem item;
    if (c == '\\') {
      ++pos;
      if (pos >= text.size()) {
        error = "search string ends with a lone \\";
        return false;
      }
      item.Code = ReadCharacter(text, pos);
    } else if (c == '.') {
      item.Type = PatternItem::Kind::kAny;
      ++pos;
    } else if (c == '[') {
      item.Type = PatternItem::Kind::kSet;
      size_t length = ParseBracketSet(text.substr(pos), item.Set, error);
      if (length == 0) {
        return false;
      }
      pos += length;
    } else {
      item.Code = ReadCharacter(text, pos);
    }
    out.Items.push_back(std::move(item));
  }
  return true;
}

}  // namespace grepcom
