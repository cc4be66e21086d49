// Marking a selected line's matches with GREP.COM's match finder.
#include "app/results/lines/result_highlight.h"

#include "app/results/lines/result_line_kinds.h"
#include "app/results/read/line_collection.h"
#include "grep/match_finder.h"

namespace {

// A search string that ends in an unescaped "$" anchors at the line's end.
bool EndsInAnchor(const std::string& pattern) {
  if (pattern.empty() || pattern.back() != '$') {
    return false;
  }
  std::size_t backslashes = 0;
  for (std::size_t i = pattern.size() - 1; i > 0 && pattern[i - 1] == '\\'; --i) {
    ++backslashes;
  }
  return backslashes % 2 == 0;
}

// The extended dialect (e) goes to the finder where GREP's option set and the finder have it,
// so the marks follow the dialect the search really used.
template <class From, class To>
void CopyDialect(const From& from, To& to) {
  if constexpr (requires { to.Extended = from.Extended; }) {
    to.Extended = from.Extended;
  }
}

template <class From>
bool IsExtended(const From& from) {
  if constexpr (requires { bool(from.Extended); }) {
    return from.Extended;
  } else {
    return false;
  }
}

}  // namespace

std::unique_ptr<grepcom::MatchFinder> FinderFor(const TResultSearch& search, std::string& error) {
  grepcom::FinderOptions options;
  options.Regex = search.Regex;
  options.IgnoreCase = search.IgnoreCase;
  options.Word = search.WordSearch;
  options.WordSet = search.WordSet;
  CopyDialect(search, options);
  return grepcom::MatchFinder::Create(search.Pattern, options, error);
}

std::unique_ptr<TResultHighlight> TResultHighlight::For(const TResultSearch& search) {
  if (!search.ShowsMatches()) {
    return nullptr;
  }
  std::string error;
  auto finder = FinderFor(search, error);
  if (finder == nullptr) {
    return nullptr;
  }
  std::unique_ptr<TResultHighlight> highlight(new TResultHighlight);
  highlight->Finder = std::move(finder);
  highlight->Format = search.Format();
  // An extended expression may anchor at the end inside a group or an alternative.
  highlight->EndSensitive = search.WordSearch || (search.Regex && EndsInAnchor(search.Pattern)) ||
                            (IsExtended(search) && search.Pattern.find('$') != std::string::npos);
  return highlight;
}

TResultHighlight::~TResultHighlight() = default;

void TResultHighlight::Spans(std::string_view line, std::string_view previous,
                             std::vector<TByteSpan>& out) const {
  out.clear();
  const TResultLine kind = ClassifyLine(line, Format, previous);
  if (kind.Kind != TLineKind::Selected || kind.TextOffset > line.size()) {
    return;
  }
  TextSpans(line.substr(kind.TextOffset), line.size() >= kMaxLineLength, out);
  for (TByteSpan& span : out) {
    span.Offset += kind.TextOffset;
  }
}

void TResultHighlight::TextSpans(std::string_view text, bool cut,
                                 std::vector<TByteSpan>& out) const {
  out.clear();
  std::vector<grepcom::MatchSpan> matches;
  Finder->FindAll(text, matches);
  for (const grepcom::MatchSpan& match : matches) {
    if (cut && EndSensitive && match.Offset + match.Length == text.size()) {
      continue;
    }
    out.push_back({match.Offset, match.Length});
  }
}
