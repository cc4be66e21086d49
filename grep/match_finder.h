// The match finder: where GREP.COM's search string matches within one line, for a program that
// shows GREP.COM's results and marks the matches (and picks out lines the way GREP.COM does). It
// runs the parsed search string (pattern.h) itself, character by character, with the same rules
// as the engine translation (pattern_emitter.h): r, i, w with its word-character set, raw bytes
// of text that is not UTF-8, and the extended dialect (e, ere_parser.h) as a graph of the same
// steps. It is the library's one entry for other programs; GREP.COM's own
// search goes through the engine (matcher.h).
#ifndef GREP_MATCH_FINDER_H_
#define GREP_MATCH_FINDER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grep/pattern.h"

namespace grepcom {

struct MatchSpan {
  size_t Offset;  // bytes from the line's start
  size_t Length;  // never 0
  bool operator==(const MatchSpan&) const = default;
};

struct FinderOptions {
  bool Regex = true;        // r: the dialect; off: a literal
  bool IgnoreCase = false;  // i
  bool Word = false;        // w
  std::string WordSet = "[0-9A-Z_a-z]";
  bool Extended = false;  // e: extended regular expressions (Regex then does not matter)
};

class MatchFinder {
 public:
  // Null with a message in `error` for a malformed search string or word-character set.
  static std::unique_ptr<MatchFinder> Create(std::string_view search, const FinderOptions& options,
                                             std::string& error);

  // True when GREP.COM would select `line` as matching (`line` without its "\n"; a "\r" at its
  // end is the line end's, as in a file). Empty matches count: "x*" matches every line.
  bool LineMatches(std::string_view line) const;

  // The matches of `line`, leftmost first, each the longest from its start, none overlapping
  // (the next is looked for behind the previous). Empty matches are left out.
  std::vector<MatchSpan> FindAll(std::string_view line) const;
  void FindAll(std::string_view line, std::vector<MatchSpan>& out) const;

  struct Step;     // one item of the search string, ready to run
  struct Program;  // an extended expression as a graph of steps and assertions

 private:
  MatchFinder() = default;
  struct Found {
    size_t Start;
    size_t End;
  };
  // The leftmost-longest match starting at `from` or later (maybe empty); with `any`, the first
  // one met. False when there is none.
  bool Next(std::string_view line, size_t from, bool utf8, bool any, Found& found) const;
  bool BoundaryBefore(std::string_view line, size_t pos, bool utf8) const;
  bool BoundaryAfter(std::string_view line, size_t pos, bool utf8) const;
  bool NextExtended(std::string_view line, size_t from, bool utf8, bool any, Found& found) const;

  std::vector<Step> steps_;
  std::unique_ptr<Step> boundary_;  // the non-word character beside a word match
  bool anchor_start_ = false;
  bool anchor_end_ = false;
  bool every_line_ = false;
  // Labels of the states at the next few byte positions (a character takes at most four).
  mutable std::vector<size_t> rows_;
  std::unique_ptr<Program> program_;  // set for an extended expression

 public:
  ~MatchFinder();
};

}  // namespace grepcom

#endif  // GREP_MATCH_FINDER_H_
