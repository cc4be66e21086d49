// Building a replace's changes from a result's lines: new lines and their spans, CR LF, lines
// listed twice, no-op replacements, the refusals; then the choice and its counts.
#include "app/results/replace/replace_plan.h"

#include <gtest/gtest.h>

namespace {

// Gives hand-written result lines to TReplacePlan::Build and compares the files, changed lines,
// spans or message that come back. Request makes a search with its replacement, and Extended
// builds on it for searches with groups. A plan is read only after an ASSERT that Build succeeded.
// The last test depends on the order of its calls, since each toggle starts from the choice the
// one before it left.
TReplaceRequest Request(const char* search, const char* replacement, bool regex = false,
                        bool ignore_case = false) {
  TReplaceRequest request;
  request.Search.Text = search;
  request.Search.Options.Regex = regex;
  request.Search.Options.IgnoreCase = ignore_case;
  request.Replacement = replacement;
  // Relative paths are joined to this directory, so a.c becomes /base/a.c; Build refuses a base
  // directory that is itself relative.
  request.BaseDirectory = "/base";
  return request;
}

TEST(ReplacePlanTest, ComputesNewLinesAndTheirSpans) {
  struct TCase {
    TReplaceRequest Request;
    std::string Old;
    std::string New;
    // Each span is a start and a length, counted in Old here and in New below.
    std::vector<TChangedSpan> OldSpans;
    std::vector<TChangedSpan> NewSpans;
  };
  // A replacement of another length shifts the later new spans: in "caaat a" the match aaa grows
  // from 3 to 5 bytes, so the second match moves from 6 to 8. A deleted match leaves an empty
  // span, {1, 0}, and a CR at the line's end stays outside the spans.
  const TCase cases[] = {
      {Request("foo", "bar"), "a foo b foo", "a bar b bar", {{2, 3}, {8, 3}}, {{2, 3}, {8, 3}}},
      {Request("foo", "x"), "foofoo", "xx", {{0, 3}, {3, 3}}, {{0, 1}, {1, 1}}},
      {Request("foo", "bar"), "foo\r", "bar\r", {{0, 3}}, {{0, 3}}},
      {Request("a+", "<\\0>", true), "caaat a", "c<aaa>t <a>", {{1, 3}, {6, 1}}, {{1, 5}, {8, 3}}},
      {Request("foo", "bar", false, true),
       "FOO Foo",
       "bar bar",
       {{0, 3}, {4, 3}},
       {{0, 3}, {4, 3}}},
      {Request("foo", "", false), "xfoox", "xx", {{1, 3}}, {{1, 0}}},
  };
  for (const TCase& c : cases) {
    TReplacePlan plan;
    std::string error;
    ASSERT_TRUE(TReplacePlan::Build(c.Request, {{"a.c", 3, c.Old}}, plan, error)) << error;
    ASSERT_EQ(plan.Files().size(), 1u) << c.Old;
    const TLineChange& change = plan.Files()[0].Lines.at(0);
    EXPECT_EQ(change.Old, c.Old);
    EXPECT_EQ(change.New, c.New) << c.Old;
    EXPECT_EQ(change.OldSpans, c.OldSpans) << c.Old;
    EXPECT_EQ(change.NewSpans, c.NewSpans) << c.Old;
  }
}

TReplaceRequest Extended(const char* search, const char* replacement, bool ignore_case = false,
                         bool word = false) {
  TReplaceRequest request = Request(search, replacement, true, ignore_case);
  // Extended is set on top of Regex, not in its place.
  request.Search.Options.Extended = true;
  request.Search.Options.Word = word;
  return request;
}

// What the groups of an extended search take: each ( ) in the order of its "(" is the longest it
// can be within the match, a repeated group is its last turn, one that took no part is empty.
TEST(ReplacePlanTest, ExtendedSearchesGiveTheirGroups) {
  struct TCase {
    TReplaceRequest Request;
    std::string Old;
    std::string New;
  };
  // In "abcd", (a|ab)(c|bcd)(d*) gives ab, c and d, as the first group takes the longest it can.
  // Without (d*) the same start would leave cd, which the second group cannot match in full, so
  // the first takes only a and the second bcd. In a*(a*) the part outside the group comes first
  // and takes both letters, which leaves group 1 empty.
  const TCase cases[] = {
      {Extended("(foo)(bar)", "\\2\\1"), "x foobar y", "x barfoo y"},
      {Extended("((a)b)c", "[\\1|\\2]"), "abc", "[ab|a]"},
      {Extended("(a)|(b)", "<\\1|\\2>"), "ab", "<a|><|b>"},
      {Extended("x(y)?z", "[\\1]"), "xz xyz", "[] [y]"},
      {Extended("(a|b)+", "\\1"), "abb-ba", "b-a"},
      {Extended("((a)|b)+", "[\\1|\\2]"), "ab", "[b|]"},
      {Extended("(a.){2}", "\\1"), "a1a2", "a2"},
      {Extended("(a*)(a*)", "[\\1|\\2]"), "aaa", "[aaa|]"},
      {Extended("a*(a*)", "[\\1]"), "aa", "[]"},
      {Extended("(a|ab)(c|bcd)(d*)", "\\1,\\2,\\3"), "abcd", "ab,c,d"},
      {Extended("(a|ab)(c|bcd)", "\\1,\\2"), "abcd", "a,bcd"},
      {Extended("(a*)+", "[\\1]"), "aaa", "[aaa]"},
      {Extended("[0-9]+", "<\\0>"), "a12b3", "a<12>b<3>"},
      {Extended("(foo)-(bar)", "\\2-\\1", true), "FOO-Bar", "Bar-FOO"},
      {Extended("(f)(o+)", "\\2\\1", false, true), "foo xfoo fooo", "oof xfoo ooof"},
      {Extended("\\<(\\w+) (\\w+)\\>", "\\2 \\1"), "hello world!", "world hello!"},
      {Extended("(é+)(.)", "\\2\\1"), "ééx", "xéé"},
      {Extended("(x)()", "\\1[\\2]"), "x", "x[]"},
      {Extended("([a-z]+)@(([a-z]+)\\.)+([a-z]+)", "\\1 at \\3 \\4"), "me@mail.example.org",
       "me at example org"},
  };
  for (const TCase& c : cases) {
    TReplacePlan plan;
    std::string error;
    // The search text names the failing row, since several rows share a line such as "abcd" or
    // "aaa".
    ASSERT_TRUE(TReplacePlan::Build(c.Request, {{"a.c", 3, c.Old}}, plan, error))
        << c.Request.Search.Text << ": " << error;
    ASSERT_EQ(plan.Files().size(), 1u) << c.Request.Search.Text;
    EXPECT_EQ(plan.Files()[0].Lines.at(0).New, c.New) << c.Request.Search.Text;
  }
}

TEST(ReplacePlanTest, KeepCaseWithIgnoreCase) {
  TReplaceRequest request = Request("foo", "bar", false, true);
  // The form is taken from each match by itself, so one line can show all three. Without ignore
  // case only foo would match.
  request.KeepCase = true;
  TReplacePlan plan;
  std::string error;
  ASSERT_TRUE(TReplacePlan::Build(request, {{"a", 1, "foo Foo FOO"}}, plan, error)) << error;
  EXPECT_EQ(plan.Files()[0].Lines[0].New, "bar Bar BAR");
}

TEST(ReplacePlanTest, GroupsFilesOrdersLinesAndDropsNoChange) {
  TReplacePlan plan;
  std::string error;
  ASSERT_TRUE(TReplacePlan::Build(Request("o", "0"),
                                  {{"b/x.c", 9, "o"},
                                   {"./a.c", 2, "oo"},
                                   {"b/x.c", 4, "no"},
                                   {"b/x.c", 9, "o"},
                                   {"./b/x.c", 4, "no"},
                                   {"/abs/y", 1, "o"}},
                                  plan, error))
      << error;
  ASSERT_EQ(plan.Files().size(), 3u);
  EXPECT_EQ(plan.Files()[0].Path, "/base/b/x.c");
  EXPECT_EQ(plan.Files()[1].Path, "/base/a.c");
  EXPECT_EQ(plan.Files()[2].Path, "/abs/y");
  ASSERT_EQ(plan.Files()[0].Lines.size(), 2u);
  EXPECT_EQ(plan.Files()[0].Lines[0].Number, 4);
  EXPECT_EQ(plan.Files()[0].Lines[1].Number, 9);

  // A replacement equal to the match is no change at all.
  ASSERT_TRUE(TReplacePlan::Build(Request("o", "o"), {{"a", 1, "o"}}, plan, error));
  // The plan held three files from the call before, so this also shows that Build replaces what
  // was in it.
  EXPECT_TRUE(plan.Files().empty());
}

TEST(ReplacePlanTest, RefusesWithAMessage) {
  struct TCase {
    TReplaceRequest Request;
    std::vector<TReplaceLine> Lines;
    const char* Message;
  };
  // Line number 0 means the result gave none. The \( \) of a regex search that is not extended
  // count as no groups, so \1 is refused there although the line matches.
  const TCase cases[] = {
      {Request("foo", "bar"), {{"a.c", 7, "no match"}}, "not found again in a.c line 7"},
      {Request("foo", "bar"), {{"a.c", 0, "foo"}}, "no line number"},
      {Request("foo", "a\\"), {{"a.c", 1, "foo"}}, "lone \\"},
      {Request("foo", "\\1"), {{"a.c", 1, "foo"}}, "no groups"},
      {Request("\\(foo\\)", "\\1", true), {{"a.c", 1, "(foo)"}}, "no groups"},
      {Extended("(a)(b)", "\\3"), {{"a.c", 1, "ab"}}, "has only 2"},
      {Extended("foo", "\\1"), {{"a.c", 1, "foo"}}, "no groups"},
      // A search of thousands of parts is too deep to split into its groups.
      {Extended(("(x)" + std::string(4100, 'a')).c_str(), "\\1"),
       {{"a.c", 5, "x" + std::string(4100, 'a')}},
       "too long to split into its groups, in a.c line 5"},
      {Request("[a-", "x", true), {{"a.c", 1, "foo"}}, ""},
  };
  // The line would match, so the relative directory is the only reason to refuse.
  TReplaceRequest no_directory = Request("foo", "bar");
  no_directory.BaseDirectory = "relative";
  TReplacePlan plan;
  std::string error;
  EXPECT_FALSE(TReplacePlan::Build(no_directory, {{"a.c", 1, "foo"}}, plan, error));
  EXPECT_NE(error.find("directory is not known"), std::string::npos) << error;
  for (const TCase& c : cases) {
    // The string is shared by all rows; a message left from the last one could pass for this
    // one's.
    error.clear();
    EXPECT_FALSE(TReplacePlan::Build(c.Request, c.Lines, plan, error)) << c.Message;
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.Message), std::string::npos) << error;
  }
}

TEST(ReplacePlanTest, ChoiceAndCounts) {
  TReplacePlan plan;
  std::string error;
  ASSERT_TRUE(TReplacePlan::Build(Request("o", "0"),
                                  {{"a", 1, "o"}, {"a", 2, "o"}, {"a", 3, "o"}, {"b", 1, "o"}},
                                  plan, error));
  EXPECT_EQ(plan.CountsText(), "4 of 4 changes in 2 files");
  plan.ToggleChange(0, 1);
  EXPECT_EQ(plan.CountsText(), "3 of 4 changes in 2 files");
  plan.ToggleFile(0);  // not all chosen: all of them become chosen
  EXPECT_EQ(plan.ChosenChanges(), 4u);
  // All three changes of "a" are chosen now, so this toggle clears them and leaves only the one in
  // "b". The file count covers just the files that still have a chosen change, while the total
  // stays 4.
  plan.ToggleFile(0);
  EXPECT_EQ(plan.CountsText(), "1 of 4 changes in 1 file");
  plan.ToggleFile(1);
  EXPECT_EQ(plan.CountsText(), "0 of 4 changes in 0 files");
  // SetChosen sets the state it is given instead of flipping it.
  plan.SetChosen(1, 0, true);
  plan.ToggleChange(5, 0);  // out of range: nothing
  EXPECT_EQ(plan.CountsText(), "1 of 4 changes in 1 file");
}

}  // namespace
