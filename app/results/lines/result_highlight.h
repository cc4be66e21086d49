// TResultHighlight: the matches of a search in the lines of its result window, for drawing. It
// runs GREP.COM's own match finder (grep/match_finder.h, the same dialect, r, e, i and w with the
// word set) over the file's text of each selected line (result_line_kinds.h), never over a
// header, a count line, a name or a line number, and only for the rows being drawn. A line that
// the 255-byte cut shortened cannot show where its line really ended, so a match that ends at the
// cut is dropped when its end could have depended on what was cut off (w, or an end anchor).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/results/lines/result_search_info.h"
#include "app/results/read/result_line_cells.h"

namespace grepcom {
class MatchFinder;
}

class TResultHighlight {
 public:
  // Null when the search shows no matches (-v, -c, -l, or not known) or its search string does
  // not compile.
  static std::unique_ptr<TResultHighlight> For(const TResultSearch& search);
  ~TResultHighlight();

  // The spans of LINE (a whole result line; PREVIOUS is the one above it) to draw marked, in
  // offsets of LINE; OUT is cleared first.
  void Spans(std::string_view line, std::string_view previous, std::vector<TByteSpan>& out) const;
  // The spans of TEXT, a file's own line (a preview shows it), CUT when the line goes on beyond
  // TEXT; OUT is cleared first.
  void TextSpans(std::string_view text, bool cut, std::vector<TByteSpan>& out) const;

 private:
  TResultHighlight() = default;

  std::unique_ptr<grepcom::MatchFinder> Finder;
  TResultFormat Format;
  // True when a match's end may hang on the line's real end: w on, or an end anchor.
  bool EndSensitive = false;
};

// A finder for SEARCH's search string, as GREP reads it; null with ERROR for a bad one.
std::unique_ptr<grepcom::MatchFinder> FinderFor(const TResultSearch& search, std::string& error);
