// The matcher over grep_pattern's match finder, which runs the dialects without groups; see
// replace_matcher.h.
#include "app/results/replace/replace_matcher.h"

namespace {

class TFinderMatcher : public TReplaceMatcher {
 public:
  explicit TFinderMatcher(std::unique_ptr<grepcom::MatchFinder> finder)
      : Finder(std::move(finder)) {}

  int GroupCount() const override { return 0; }

  void FindAll(std::string_view line, std::vector<TReplaceMatch>& out) const override {
    out.clear();
    Finder->FindAll(line, Spans);
    for (const grepcom::MatchSpan& span : Spans) {
      out.push_back(TReplaceMatch{{TGroupSpan{span.Offset, span.Length, true}}});
    }
  }

 private:
  std::unique_ptr<grepcom::MatchFinder> Finder;
  mutable std::vector<grepcom::MatchSpan> Spans;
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
