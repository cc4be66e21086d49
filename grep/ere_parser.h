// The extended dialect of GREP.COM (option e): POSIX extended regular expressions as GNU grep -E
// reads them, with \b \B \< \> \w \W \s \S \d besides. The parser builds a small tree whose
// leaves are the items of the plain dialect (pattern.h), so ere_emitter.h can write them in the
// engine's syntax with the same translation and the match finder can run them with the same
// character steps. Constructs the engine cannot run (back-references, look-around) are refused.
#ifndef GREP_ERE_PARSER_H_
#define GREP_ERE_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grep/pattern.h"

namespace grepcom {

struct EreNode {
  enum class Kind {
    kLeaf,             // one character, any character or a set, maybe with * or + (Leaf.Count)
    kConcat,           // the children one after another; no children: the empty string
    kAlternation,      // one of the children
    kRepeat,           // the only child, Min to Max times (Max kUnbounded: no limit)
    kLineStart,        // ^
    kLineEnd,          // $
    kWordBoundary,     // \b
    kNotWordBoundary,  // \B
    kWordStart,        // \<
    kWordEnd,          // \>
  };
  static constexpr int kUnbounded = -1;
  Kind Type = Kind::kConcat;
  PatternItem Leaf;
  std::vector<EreNode> Children;
  int Min = 1;
  int Max = 1;
  int Group = 0;  // in a tree parsed with its groups: the number of the ( ) this node is, or 0
};

// The largest count a repetition may give, as in the POSIX tools.
inline constexpr int kEreMaxRepeat = 32767;

// Parses an extended regular expression. Returns false with a message in `error` for a
// malformed one or one that uses a construct that cannot be run. With `group_count`, the tree
// keeps its groups for finding what each matched: every ( ) is numbered from 1 in the order of
// its "(" (a node's Group), none is folded away, and their number goes to `group_count`.
bool ParseEre(std::string_view text, EreNode& out, std::string& error, int* group_count = nullptr);

// The members of a named character class ("alpha", "digit", ...) as the UTF-8 locales classify
// them; false for an unknown name.
bool ClassMembers(std::string_view name, CharSet& out);

// The word characters of \b \< \> \w: "_" and the letters and digits.
const CharSet& WordCharacters();

// The number of character steps the tree holds with every repetition written out; the match
// finder and the size check before compiling use it.
size_t EreExpandedSize(const EreNode& node);

// What the tree uses that the engine's own syntax cannot say exactly.
struct EreTraits {
  bool WordAssertions = false;  // \b or \B: the engine's are exact on ASCII text only
  bool WordStartOrEnd = false;  // \< or \>: the engine gets \b, the finder checks each line
};
EreTraits TraitsOf(const EreNode& node);

}  // namespace grepcom

#endif  // GREP_ERE_PARSER_H_
