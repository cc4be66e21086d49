// The matcher over grep_pattern's match finder, which gives the matches and their groups; see
// replace_matcher.h.
#include "app/results/replace/replace_matcher.h"

namespace {

class TFinderMatcher : public TReplaceMatcher {
 public:
  explicit TFinderMatcher(std::unique_ptr<grepcom::MatchFinder> finder)
      : Finder(std::move(finder)) {}

  int GroupCount() const override { return Finder->GroupCount(); }

  bool FindAll(std::string_view line, bool groups, std::vector<TReplaceMatch>& out,
               std::string& error) const override {
    out.clear();
    Finder->FindAll(line, Spans);
    for (const grepcom::MatchSpan& span : Spans) {
      TReplaceMatch& match = out.emplace_back();
      // Working out groups is extra work for each match, so it is skipped when the caller does not
      // want them or the pattern has none. The whole match still goes in as Groups[0], which
      // callers read without checking.
      if (!groups || Finder->GroupCount() == 0) {
        match.Groups.push_back(TGroupSpan{span.Offset, span.Length, true});
        continue;
      }
      if (!Finder->FindGroups(line, span, Found, error)) {
        error = "The search's groups cannot be worked out: " + error;
        // Matches gathered before the failing one are dropped, so a caller never sees part of a
        // line's matches.
        out.clear();
        return false;
      }
      for (const grepcom::GroupSpan& group : Found) {
        match.Groups.push_back(TGroupSpan{group.Offset, group.Length, group.Set});
      }
    }
    return true;
  }

 private:
  std::unique_ptr<grepcom::MatchFinder> Finder;
  // Kept between calls so that their memory is reused from line to line. FindAll is const yet
  // writes them, so one matcher must not be used by two threads at once.
  mutable std::vector<grepcom::MatchSpan> Spans;
  mutable std::vector<grepcom::GroupSpan> Found;
};

}  // namespace

std::unique_ptr<TReplaceMatcher> CreateReplaceMatcher(const TReplaceSearch& search,
                                                      std::string& error) {
  std::unique_ptr<grepcom::MatchFinder> finder =
      grepcom::MatchFinder::Create(search.Text, search.Options, error);
  if (!finder) {
    return nullptr;
  }
  return std::make_unique<TFinderMatcher>(std::move(finder));
}
