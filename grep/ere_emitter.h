// Writes an extended expression (ere_parser.h) in the engine's syntax, its characters and sets by
// the plain dialect's translation (pattern_emitter.h). The top-level alternatives become separate
// expressions of one engine database, which the engine compiles far faster than one long
// alternation. \< and \> have no engine form, and the engine takes ^ and $ only where nothing
// can come before or after them: those are written wider (\b, or left out), and the matcher
// narrows the search by checking each line it selects (matcher.cpp).
#ifndef GREP_ERE_EMITTER_H_
#define GREP_ERE_EMITTER_H_

#include <string>
#include <vector>

#include "grep/ere_parser.h"
#include "grep/pattern_emitter.h"

namespace grepcom {

// `widened` is set when the expressions find more than the tree: each line they select then
// needs the finder's check.
struct EreEmitOptions : EmitOptions {
  // The engine's \b and \B know ASCII word characters only: for text beyond ASCII they are
  // left out, and every line found is checked.
  bool WithoutWordAssertions = false;
};
std::vector<std::string> EmitEre(const EreNode& node, const EreEmitOptions& options, bool& widened);

// The tree as it reads on text of ASCII characters only: every set keeps its ASCII members.
EreNode AsciiOnly(const EreNode& node, bool ignore_case);

// The tree with each set of many ranges beyond ASCII (\w, [[:alpha:]], \W) widened to all
// characters beyond ASCII, which keeps it short for the engine; `widened` is then set.
EreNode WidenLargeSets(const EreNode& node, bool ignore_case, bool& widened);

// True when the expression matches every line (it can match the empty string without
// asserting anything), so no engine is needed.
bool EreMatchesEveryLine(const EreNode& node, const EmitOptions& options);

}  // namespace grepcom

#endif  // GREP_ERE_EMITTER_H_
