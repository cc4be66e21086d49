// Emission of engine syntax. Every byte that is not a letter, digit or "_" is written as \xHH, so
// no character of the search string can become engine syntax. Sets of characters beyond ASCII are
// split into alternatives of byte ranges, one per UTF-8 length and lead-byte range, which keeps
// the engine in its fast byte mode. Word search consumes the neighbouring characters in the
// pattern itself, since the engine has no look-around: a line matches exactly when some match
// has a non-word character (or the line's edge) on both sides.
#include "grep/pattern_emitter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>

#include "grep/case_fold.h"
#include "grep/utf8.h"

namespace grepcom {

namespace {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

bool IsPlain(unsigned byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '_';
}

void AppendByte(std::string& out, unsigned byte) {
  if (IsPlain(byte)) {
    out += static_cast<char>(byte);
    return;
  }
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  out += text;
}

// A class of bytes, or the single byte itself when it holds one.
std::string ByteClass(const std::array<bool, 256>& bytes) {
  int count = 0;
  unsigned only = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (bytes[b]) {
      ++count;
      only = b;
    }
  }
  std::string out;
  if (count == 1) {
    AppendByte(out, only);
    return out;
  }
  out.push_back('[');
  for (unsigned b = 0; b < 256;) {
    if (!bytes[b]) {
      ++b;
      continue;
    }
    unsigned end = b;
    while (end + 1 < 256 && bytes[end + 1]) {
      ++end;
    }
    AppendByte(out, b);
    if (end > b) {
      out += '-';
      AppendByte(out, end);
    }
    b = end + 1;
  }
  out += "]";
  return out;
}

using ByteRanges = std::vector<std::pair<unsigned, unsigned>>;

// Splits [low, high] of code points >= 0x80 into sequences of byte ranges, each matching exactly
// the UTF-8 encodings of a sub-range.
void SplitUtf8(uint32_t low, uint32_t high, std::vector<ByteRanges>& out) {
  if (low > high) {
    return;
  }
  if (low <= 0xDFFF && high >= 0xD800) {
    if (low < 0xD800) {
      SplitUtf8(low, 0xD7FF, out);
    }
    if (high > 0xDFFF) {
      SplitUtf8(0xE000, high, out);
    }
    return;
  }
  for (uint32_t max : {0x7Fu, 0x7FFu, 0xFFFFu}) {
    if (low <= max && max < high) {
      SplitUtf8(low, max, out);
      SplitUtf8(max + 1, high, out);
      return;
    }
  }
  for (int i = 1; i < 4; ++i) {
    uint32_t mask = (1u << (6 * i)) - 1;
    if ((low & ~mask) != (high & ~mask)) {
      if ((low & mask) != 0) {
        SplitUtf8(low, low | mask, out);
        SplitUtf8((low | mask) + 1, high, out);
        return;
      }
      if ((high & mask) != mask) {
        SplitUtf8(low, (high & ~mask) - 1, out);
        SplitUtf8(high & ~mask, high, out);
        return;
      }
    }
  }
  std::string a;
  std::string b;
  AppendUtf8(a, low);
  AppendUtf8(b, high);
  ByteRanges sequence;
  for (size_t k = 0; k < a.size(); ++k) {
    sequence.emplace_back(static_cast<unsigned char>(a[k]), static_cast<unsigned char>(b[k]));
  }
  out.push_back(sequence);
}

// The UTF-8 sequences of a set as a tree of byte ranges. Sequences that share their first bytes
// share a branch, and ranges whose branches read alike are written as one byte class, so a large
// set (a class of all letters) stays short enough for the engine.
struct ByteTrie {
  std::map<std::pair<unsigned, unsigned>, std::unique_ptr<ByteTrie>> Children;

  void Insert(const ByteRanges& sequence, size_t from) {
    if (from == sequence.size()) {
      return;
    }
    auto& child = Children[sequence[from]];
    if (!child) {
      child = std::make_unique<ByteTrie>();
    }
    child->Insert(sequence, from + 1);
  }

  std::string Emit() const {
    // Ranges leading to branches that read alike, in the order of their first range.
    std::vector<std::pair<std::string, std::array<bool, 256>>> groups;
    for (const auto& [range, child] : Children) {
      std::string tail = child->Children.empty() ? "" : child->Emit();
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const auto& entry) { return entry.first == tail; });
      if (group == groups.end()) {
        groups.emplace_back(tail, std::array<bool, 256>{});
        group = groups.end() - 1;
      }
      for (unsigned b = range.first; b <= range.second; ++b) {
        group->second[b] = true;
      }
    }
    std::string out = groups.size() > 1 ? "(?:" : "";
    for (size_t k = 0; k < groups.size(); ++k) {
      if (k > 0) {
        out += '|';
      }
      out += ByteClass(groups[k].second) + groups[k].first;
    }
    return groups.size() > 1 ? out + ")" : out;
  }
};

// Emits a positive set of code points (raw bytes above kRawByteBase included).
std::string EmitCodeRanges(const Ranges& ranges) {
  std::array<bool, 256> single{};
  bool any_single = false;
  std::vector<ByteRanges> sequences;
  for (auto [low, high] : ranges) {
    for (uint32_t code = low; code <= high && code < 0x80; ++code) {
      single[code] = true;
      any_single = true;
    }
    if (high >= kRawByteBase) {
      for (uint32_t code = std::max(low, kRawByteBase); code <= high; ++code) {
        single[code - kRawByteBase] = true;
        any_single = true;
      }
    }
    uint32_t wide_low = std::max(low, 0x80u);
    uint32_t wide_high = std::min(high, 0x10FFFFu);
    if (wide_low <= wide_high) {
      SplitUtf8(wide_low, wide_high, sequences);
    }
  }
  std::vector<std::string> alternatives;
  if (any_single) {
    alternatives.push_back(ByteClass(single));
  }
  ByteTrie trie;
  for (const ByteRanges& sequence : sequences) {
    trie.Insert(sequence, 0);
  }
  if (!trie.Children.empty()) {
    alternatives.push_back(trie.Emit());
  }
  if (alternatives.empty()) {
    return "[^\\x00-\\xff]";  // an empty set: nothing can match
  }
  if (alternatives.size() == 1) {
    return alternatives[0];
  }
  std::string out = "(?:";
  for (size_t k = 0; k < alternatives.size(); ++k) {
    if (k > 0) {
      out += '|';
    }
    out += alternatives[k];
  }
  out += ')';
  return out;
}

Ranges Complement(const Ranges& ranges, uint32_t last) {
  Ranges out;
  uint32_t next = 0;
  for (auto [low, high] : ranges) {
    if (low > last) {
      break;
    }
    if (low > next) {
      out.emplace_back(next, low - 1);
    }
    next = std::max(next, high + 1);
  }
  if (next <= last) {
    out.emplace_back(next, last);
  }
  return out;
}

// The members of a set less the line end: a class such as [[:space:]] holds "\n", but a match
// never runs from one line into the next.
Ranges WithoutLineEnd(const Ranges& ranges) {
  Ranges out;
  for (auto [low, high] : ranges) {
    if (low <= '\n' && high >= '\n') {
      if (low < '\n') {
        out.emplace_back(low, '\n' - 1);
      }
      if (high > '\n') {
        out.emplace_back('\n' + 1, high);
      }
    } else {
      out.emplace_back(low, high);
    }
  }
  return out;
}

std::string EmitSet(const CharSet& set, bool ignore_case, bool utf8) {
  Ranges ranges = ignore_case ? FoldRanges(set.Ranges) : set.Ranges;
  if (!set.Negated) {
    return EmitCodeRanges(WithoutLineEnd(ranges));
  }
  CharSet excluded;
  excluded.Ranges = ranges;
  excluded.Add('\n', '\n');
  if (utf8) {
    excluded.Normalize();
    return EmitCodeRanges(Complement(excluded.Ranges, 0x10FFFF));
  }
  // Byte mode: every byte is a character; members beyond ASCII have no single byte.
  std::array<bool, 256> bytes;
  bytes.fill(true);
  for (auto [low, high] : excluded.Ranges) {
    for (uint32_t code = low; code <= high && code < 0x80; ++code) {
      bytes[code] = false;
    }
    if (high >= kRawByteBase) {
      for (uint32_t code = std::max(low, kRawByteBase); code <= high; ++code) {
        bytes[code - kRawByteBase] = false;
      }
    }
  }
  return ByteClass(bytes);
}

std::string EmitChar(uint32_t code, bool ignore_case) {
  if (ignore_case && code < kRawByteBase) {
    std::vector<uint32_t> orbit = CaseOrbit(code);
    if (orbit.size() > 1) {
      CharSet set;
      for (uint32_t other : orbit) {
        set.Add(other, other);
      }
      set.Normalize();
      return EmitCodeRanges(set.Ranges);
    }
  }
  std::string out;
  if (code >= kRawByteBase) {
    AppendByte(out, code - kRawByteBase);
  } else if (code < 0x80) {
    AppendByte(out, code);
  } else {
    std::string bytes;
    AppendUtf8(bytes, code);
    for (char b : bytes) {
      AppendByte(out, static_cast<unsigned char>(b));
    }
  }
  return out;
}

bool IsSingleUnit(const std::string& text) {
  if (text.size() == 1) {
    return true;
  }
  if (text.size() == 4 && text[0] == '\\' && text[1] == 'x') {
    return true;
  }
  return text[0] == '[' && text.find(']') == text.size() - 1;
}

std::string EmitItemText(const PatternItem& item, const EmitOptions& options) {
  if (item.Type == PatternItem::Kind::kAny && item.Count != PatternItem::Repeat::kOnce) {
    // A run of one or more characters is a run of bytes other than the line end, in both modes.
    return item.Count == PatternItem::Repeat::kStar ? "[^\\x0a]*" : "[^\\x0a]+";
  }
  std::string unit;
  switch (item.Type) {
    case PatternItem::Kind::kChar:
      unit = EmitChar(item.Code, options.IgnoreCase);
      break;
    case PatternItem::Kind::kAny: {
      CharSet line_end;
      line_end.Add('\n', '\n');
      line_end.Negated = true;
      unit = EmitSet(line_end, false, options.Utf8);
      break;
    }
    case PatternItem::Kind::kSet:
      unit = EmitSet(item.Set, options.IgnoreCase, options.Utf8);
      break;
  }
  if (item.Count == PatternItem::Repeat::kOnce) {
    return unit;
  }
  if (!IsSingleUnit(unit)) {
    unit = "(?:" + unit + ")";
  }
  return unit + (item.Count == PatternItem::Repeat::kStar ? "*" : "+");
}

// The class of non-word characters beside a word match.
std::string NonWordClass(const EmitOptions& options) {
  const CharSet& word = options.WordSet;
  bool ascii = !word.Negated;
  for (auto [low, high] : word.Ranges) {
    ascii = ascii && high < 0x80;
  }
  if (ascii) {
    // The byte next to a match is a whole ASCII character or part of a longer one, which is not
    // in an ASCII set: one byte decides in both modes.
    std::array<bool, 256> bytes;
    bytes.fill(true);
    bytes['\n'] = false;
    for (auto [low, high] : word.Ranges) {
      for (uint32_t code = low; code <= high; ++code) {
        bytes[code] = false;
      }
    }
    return ByteClass(bytes);
  }
  CharSet non_word;
  non_word.Ranges = word.Ranges;
  if (word.Negated) {
    // Word characters are all but the listed ones, so the listed ones, less the line end, are not.
    Ranges listed;
    for (auto [low, high] : word.Ranges) {
      if (low <= '\n' && high >= '\n') {
        if (low < '\n') {
          listed.emplace_back(low, '\n' - 1);
        }
        if (high > '\n') {
          listed.emplace_back('\n' + 1, high);
        }
      } else {
        listed.emplace_back(low, high);
      }
    }
    non_word.Ranges = listed;
  } else {
    non_word.Add('\n', '\n');
    non_word.Normalize();
    non_word.Negated = true;
  }
  return EmitSet(non_word, false, options.Utf8);
}

}  // namespace

std::vector<std::pair<uint32_t, uint32_t>> FoldRanges(
    const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
  CharSet folded;
  folded.Ranges = ranges;
  for (uint32_t code : CasedCharacters()) {
    for (auto [low, high] : ranges) {
      if (code >= low && code <= high) {
        for (uint32_t other : CaseOrbit(code)) {
          folded.Add(other, other);
        }
        break;
      }
    }
  }
  folded.Normalize();
  return folded.Ranges;
}

bool MatchesEveryLine(const Pattern& pattern, const EmitOptions& options) {
  return pattern.Items.empty() && !pattern.AnchorStart && !pattern.AnchorEnd && !options.Word;
}

std::string EmitPattern(const Pattern& pattern, const EmitOptions& options) {
  std::string core;
  if (pattern.AnchorStart) {
    core += "^";
  }
  for (const PatternItem& item : pattern.Items) {
    core += EmitItemText(item, options);
  }
  if (pattern.AnchorEnd) {
    core += "\\x0d?$";
  }
  return WrapWord(core, pattern.AnchorStart, pattern.AnchorEnd, options);
}

std::string EmitItem(const PatternItem& item, const EmitOptions& options) {
  return EmitItemText(item, options);
}

std::string WrapWord(const std::string& core, bool anchored_start, bool anchored_end,
                     const EmitOptions& options) {
  if (!options.Word) {
    return core;
  }
  // An anchored side is at the line's edge already; the engine takes no anchor inside.
  std::string boundary = NonWordClass(options);
  std::string out = anchored_start ? "" : "(?:^|" + boundary + ")";
  if (!core.empty()) {
    out += "(?:" + core + ")";
  }
  // A line end's "\r" may stand for the line's edge; the scanner checks matches that end behind
  // it.
  return anchored_end ? out : out + "(?:\\x0d?$|" + boundary + ")";
}

}  // namespace grepcom
