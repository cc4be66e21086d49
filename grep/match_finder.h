// The match finder: where GREP.COM's search string matches within one line, for a program that
// shows GREP.COM's results and marks the matches (and picks out lines the way GREP.COM does). It
// runs the parsed search string (pattern.h) itself, character by character, with the same rules
// as the engine translation (pattern_emitter.h): r, i, w with its word-character set, raw bytes
// of text that is not UTF-8, and the extended dialect (e, ere_parser.h) as a graph of the same
// steps. For a replace it also tells what each ( ) group of an extended match took. It is the
// library's one entry for other programs; GREP.COM's own search goes through the engine
// (matcher.h).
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

// What a group of an extended search string matched; Set is false for a group that took no
// part in the match.
struct GroupSpan {
  size_t Offset = 0;
  size_t Length = 0;
  bool Set = false;
  bool operator==(const GroupSpan&) const = default;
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

  // The number of ( ) groups of an extended search string; 0 in the other dialects.
  int GroupCount() const;
  // What `match`, one of FindAll's matches of `line`, gave each group: out[0] the match itself,
  // out[n] group n, as POSIX says (each part of the expression in turn matches the longest it
  // can within the match; a repeated group is its last repetition). False with a message in
  // `error` when working it out would take too long.
  bool FindGroups(std::string_view line, const MatchSpan& match, std::vector<GroupSpan>& out,
                  std::string& error) const;

  struct Step;     // one item of the search string, ready to run
  struct Program;  // an extended expression as a graph of steps and assertions
  struct Groups;   // an extended expression as a tree that keeps its groups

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
  std::unique_ptr<Groups> groups_;    // set for an extended expression

 public:
  ~MatchFinder();
};

}  // namespace grepcom

#endif  // GREP_MATCH_FINDER_H_
