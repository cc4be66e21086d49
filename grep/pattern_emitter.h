// Turns a parsed search string (pattern.h) into the regular-expression syntax of the engine
// (matcher.h), with ignore case and word search folded in. Two text modes exist: in UTF-8 mode a
// "character" is a whole UTF-8 sequence; in byte mode, for text that is not valid UTF-8, it is a
// byte. The matcher builds both and picks one per chunk when they differ.
#ifndef GREP_PATTERN_EMITTER_H_
#define GREP_PATTERN_EMITTER_H_

#include <string>

#include "grep/pattern.h"

namespace grepcom {

struct EmitOptions {
  bool IgnoreCase = false;
  bool Word = false;
  CharSet WordSet;
  bool Utf8 = true;
};

std::string EmitPattern(const Pattern& pattern, const EmitOptions& options);

// One item alone (with its * or +), for dialects built from the same items.
std::string EmitItem(const PatternItem& item, const EmitOptions& options);

// With word search on, `core` between the non-word characters (or line edges) it needs; the
// sides that are anchored already need none. Without word search, `core` itself.
std::string WrapWord(const std::string& core, bool anchored_start, bool anchored_end,
                     const EmitOptions& options);

// The ranges with every character's case-equivalents added, sorted and merged.
std::vector<std::pair<uint32_t, uint32_t>> FoldRanges(
    const std::vector<std::pair<uint32_t, uint32_t>>& ranges);

// True when the search matches every line, so no engine is needed.
bool MatchesEveryLine(const Pattern& pattern, const EmitOptions& options);

}  // namespace grepcom

#endif  // GREP_PATTERN_EMITTER_H_
