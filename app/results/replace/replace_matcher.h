// Finding the search text again in a result's lines, for a replace: each match with the spans of
// its groups (group 0 the whole match). grep_pattern's match finder finds the matches and, for
// the extended dialect (e), what each ( ) group of a match took; the other dialects have no
// groups. replace_text.h expands a replacement over these matches; replace_plan.h builds the
// changes from them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grep/match_finder.h"

// One group's part of a line; Set is false for a group that took no part in the match.
struct TGroupSpan {
  std::size_t Offset = 0;
  std::size_t Length = 0;
  bool Set = false;
};

// One match: Groups[0] is the whole match, Groups[n] the n-th group.
struct TReplaceMatch {
  std::vector<TGroupSpan> Groups;
};

class TReplaceMatcher {
 public:
  virtual ~TReplaceMatcher() = default;
  // The number of groups the search text has (not counting the whole match).
  virtual int GroupCount() const = 0;
  // The matches of LINE (no line end), leftmost first, none overlapping, none empty; with GROUPS
  // each with its groups, else with the whole match only. False with a message in ERROR when the
  // groups of a match would take too long to work out.
  virtual bool FindAll(std::string_view line, bool groups, std::vector<TReplaceMatch>& out,
                       std::string& error) const = 0;
};

// The search as it was run: its text and the options that shape matching.
struct TReplaceSearch {
  std::string Text;
  grepcom::FinderOptions Options;
};

// A matcher for SEARCH, or null with a message in ERROR.
std::unique_ptr<TReplaceMatcher> CreateReplaceMatcher(const TReplaceSearch& search,
                                                      std::string& error);
