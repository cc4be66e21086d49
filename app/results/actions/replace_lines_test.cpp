// The lines a replace starts from, read from a window as GREP printed them: the refusals, line
// numbers as printed or found in the file (the k-th selected line, CR LF ends, a changed file),
// the whole text of a line the window cut, the unix format, and a window without a file.
#include "app/results/actions/replace_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/results/lines/line_filter.h"
#include "app/results/read/line_collection.h"
#include "platform/testing/test_files.h"

namespace {

TResultSearch Search(const std::string& letters, const std::string& pattern,
                     const std::string& directory) {
  return SearchFromArguments({"-r" + letters, pattern}, pattern, "", directory);
}

std::unique_ptr<TLineCollection> Window(const std::vector<std::string>& shown) {
  auto lines = std::make_unique<TLineCollection>();
  for (const std::string& line : shown) {
    lines->AppendLine(line);
  }
  return lines;
}

TEST(ReplaceRefusalTest, RefusesWhatHoldsNoMatchingLines) {
  struct TCase {
    const char* Letters;
    bool Running;
    bool Refused;
  };
  for (const TCase& c : {TCase{"", false, false}, TCase{"n", true, true}, TCase{"v", false, true},
                         TCase{"c", false, true}, TCase{"l", false, true}}) {
    SCOPED_TRACE(c.Letters);
    EXPECT_EQ(!ReplaceRefusal(Search(c.Letters, "x", "/"), c.Running).empty(), c.Refused);
  }
  TResultSearch saved;
  saved.Directory = "/";
  EXPECT_NE(ReplaceRefusal(saved, false), "");
}

TEST(CollectReplaceLinesTest, NumbersAsPrintedOrFoundInTheFile) {
  TScratchDirectory dir;
  WriteTextFile(dir / "a.c", "count = 1;\r\nx\ncount++;\n");
  WriteTextFile(dir / "b.c", "no\ncount\n");
  struct TCase {
    const char* Letters;
    std::vector<std::string> Shown;
  };
  const TCase cases[] = {
      {"n", {"File a.c:", "    1  count = 1;", "    3  count++;", "File b.c:", "    2  count"}},
      {"", {"File a.c:", "count = 1;", "count++;", "File b.c:", "count"}},
      {"on", {"a.c:1:count = 1;", "a.c:3:count++;", "b.c:2:count"}},
      {"o", {"a.c:count = 1;", "a.c:count++;", "b.c:count"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Letters);
    std::vector<TReplaceLine> lines;
    std::string error;
    ASSERT_TRUE(
        CollectReplaceLines(*Window(c.Shown), Search(c.Letters, "count", dir.Path()), lines, error))
        << error;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].File, "a.c");
    EXPECT_EQ(lines[0].Number, 1);
    EXPECT_EQ(lines[0].Text, "count = 1;");
    EXPECT_EQ(lines[1].Number, 3);
    EXPECT_EQ(lines[1].Text, "count++;");
    EXPECT_EQ(lines[2].File, "b.c");
    EXPECT_EQ(lines[2].Number, 2);
  }
}

// With e the lines are looked for, and the plan matched, in the extended dialect: "+" repeats.
TEST(CollectReplaceLinesTest, ExtendedSearchesFindTheirLinesInTheirDialect) {
  TScratchDirectory dir;
  WriteTextFile(dir / "a.c", "x\ncooount\n");
  const TResultSearch search = Search("e", "co+unt", dir.Path());
  EXPECT_TRUE(ReplaceSearchOf(search).Options.Extended);
  std::vector<TReplaceLine> lines;
  std::string error;
  ASSERT_TRUE(CollectReplaceLines(*Window({"File a.c:", "cooount"}), search, lines, error))
      << error;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Number, 2);
}

// The lines GREP prints around the selected ones (x), and "--" between their groups, are no
// lines to replace in, in every form; the selected ones keep their numbers.
TEST(CollectReplaceLinesTest, ContextLinesAreLeftOut) {
  TScratchDirectory dir;
  WriteTextFile(dir / "a.c", "a\nb count\nc\nd\ne\nf count\n");
  struct TCase {
    const char* Letters;
    std::vector<std::string> Shown;
  };
  const TCase cases[] = {
      {"x1", {"File a.c:", "- a", "b count", "- c", "--", "- e", "f count"}},
      {"x1n",
       {"File a.c:", "    1- a", "    2  b count", "    3- c", "--", "    5- e", "    6  f count"}},
      {"x1o", {"a.c-a", "a.c:b count", "a.c-c", "--", "a.c-e", "a.c:f count"}},
      {"x1on", {"a.c-1-a", "a.c:2:b count", "a.c-3-c", "--", "a.c-5-e", "a.c:6:f count"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Letters);
    const TResultSearch search = Search(c.Letters, "count", dir.Path());
    ASSERT_EQ(search.ContextLines, 1);
    std::vector<TReplaceLine> lines;
    std::string error;
    ASSERT_TRUE(CollectReplaceLines(*Window(c.Shown), search, lines, error)) << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].File, "a.c");
    EXPECT_EQ(lines[0].Number, 2);
    EXPECT_EQ(lines[0].Text, "b count");
    EXPECT_EQ(lines[1].Number, 6);
    EXPECT_EQ(lines[1].Text, "f count");
  }
}

// A narrowed window gives only the lines it shows; the hidden ones still count where a line's
// number is found in its file.
TEST(CollectReplaceLinesTest, ANarrowedWindowGivesTheLinesItShows) {
  TScratchDirectory dir;
  WriteTextFile(dir / "a.c", "count a\nx\ncount b\ncount c\n");
  WriteTextFile(dir / "b.c", "count a\n");
  const TResultSearch search = Search("", "count", dir.Path());
  const auto window =
      Window({"File a.c:", "count a", "count b", "count c", "File b.c:", "count a"});
  TLineFilter filter(search.Format());
  filter.Apply(*window, "b");
  std::vector<TReplaceLine> lines;
  std::string error;
  ASSERT_TRUE(CollectReplaceLines(*window, search, lines, error, &filter)) << error;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].File, "a.c");
  EXPECT_EQ(lines[0].Number, 3);
  EXPECT_EQ(lines[0].Text, "count b");
  filter.Apply(*window, "zzz");
  EXPECT_FALSE(CollectReplaceLines(*window, search, lines, error, &filter));
  // Narrowing taken back: every line again.
  filter.Apply(*window, "");
  ASSERT_TRUE(CollectReplaceLines(*window, search, lines, error, &filter)) << error;
  EXPECT_EQ(lines.size(), 4u);
}

TEST(CollectReplaceLinesTest, ACutLineGetsItsWholeTextAndAChangedOneKeepsTheWindows) {
  TScratchDirectory dir;
  const std::string longLine = "count " + std::string(400, 'y') + " count";
  WriteTextFile(dir / "a.c", longLine + "\nnew count\n");
  // The window cut the first line; the second was "old count" when the search saw it.
  const auto window = Window({"File a.c:", longLine.substr(0, kMaxLineLength), "old count"});
  std::vector<TReplaceLine> lines;
  std::string error;
  ASSERT_TRUE(CollectReplaceLines(*window, Search("", "count", dir.Path()), lines, error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Text, longLine);
  EXPECT_EQ(lines[1].Number, 2);
  EXPECT_EQ(lines[1].Text, "old count");
}

TEST(CollectReplaceLinesTest, SaysWhyWhenTheLinesCannotBeHad) {
  TScratchDirectory dir;
  WriteTextFile(dir / "x.tar", "not looked into");
  struct TCase {
    const char* Letters;
    std::vector<std::string> Shown;
    const char* Says;
  };
  const TCase cases[] = {
      {"", {"File gone.c:", "count"}, "Cannot read gone.c"},
      {"n", {"No files matching: *.q"}, "no line"},
      {"n", {"File \"a\\q.c:", "    1  count"}, "cut"},
      {"na", {"File x.tar:inner.c:", "    1  count"}, "x.tar:inner.c lies in an archive"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    std::vector<TReplaceLine> lines;
    std::string error;
    EXPECT_FALSE(CollectReplaceLines(*Window(c.Shown), Search(c.Letters, "count", dir.Path()),
                                     lines, error));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
}

}  // namespace
