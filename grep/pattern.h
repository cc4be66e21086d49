// The search-string dialect of GREP.COM, parsed into a small sequence of items: characters, any
// character, sets, each optionally repeated with * or +, between an optional start anchor and end
// anchor. pattern_emitter.h turns the result into the engine's syntax; nothing here knows about
// the engine. Characters are Unicode code points when the text is valid UTF-8; a byte that is
// not part of valid UTF-8 becomes a raw-byte item (kRawByteBase + byte) so that it still matches
// itself.
#ifndef GREP_PATTERN_H_
#define GREP_PATTERN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grepcom {

inline constexpr uint32_t kRawByteBase = 0x110000;

// A set of characters as sorted, non-overlapping, inclusive ranges of code points (raw bytes
// included above kRawByteBase).
struct CharSet {
  std::vector<std::pair<uint32_t, uint32_t>> Ranges;
  bool Negated = false;

  void Add(uint32_t low, uint32_t high);
  void Normalize();
  bool Contains(uint32_t code) const;
};

struct PatternItem {
  enum class Kind { kChar, kAny, kSet };
  enum class Repeat { kOnce, kStar, kPlus };
  Kind Type = Kind::kChar;
  Repeat Count = Repeat::kOnce;
  uint32_t Code = 0;  // kChar
  CharSet Set;        // kSet
};

struct Pattern {
  bool AnchorStart = false;
  bool AnchorEnd = false;
  std::vector<PatternItem> Items;
};

// Reads one character at `pos` (UTF-8, or a raw byte) and advances `pos`.
uint32_t ReadCharacter(std::string_view text, size_t& pos);

// Parses a bracket set that starts at text[0] == '['. Returns the length up to and including the
// closing bracket, or 0 with `error` set.
size_t ParseBracketSet(std::string_view text, CharSet& set, std::string& error);
size_t BracketSetLength(std::string_view text, std::string& error);
// The message for a word-character set that ParseBracketSet refused with `error`.
std::string WordSetError(std::string_view set, std::string error);

// Parses a search string: the dialect when `regex`, else a plain literal. Returns false with a
// message in `error` for a malformed expression.
bool ParsePattern(std::string_view text, bool regex, Pattern& out, std::string& error);

}  // namespace grepcom

#endif  // GREP_PATTERN_H_
