// What a result window knows of its search and its lines: GREP's reading of Keldor's own
// argument vector, the hint line's text, and the lines and files counted in each output form.
#include "app/results/lines/result_line_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grep_run/command_line.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/read/line_collection.h"

namespace {

TEST(ResultSearchTest, ReadsTheArgumentsAsGrepDoes) {
  std::vector<std::string> arguments = SplitArguments("-rc-v-d-u-o-l-ni-zw[a-z]");
  arguments.insert(arguments.end(), {"--", "-x", "*.h"});
  const TResultSearch search = SearchFromArguments(arguments, "-x", "*.h", "/usr/include");
  EXPECT_TRUE(search.Known);
  EXPECT_EQ(search.Pattern, "-x");
  EXPECT_TRUE(search.Regex);
  EXPECT_FALSE(search.CountOnly);
  EXPECT_TRUE(search.LineNumbers);
  EXPECT_FALSE(search.IgnoreCase);
  EXPECT_TRUE(search.Verbose);
  EXPECT_TRUE(search.WordSearch);
  EXPECT_EQ(search.WordSet, "[a-z]");
  EXPECT_EQ(search.OptionLetters(), "-rnzw[a-z]");
  EXPECT_TRUE(search.ShowsMatches());
  EXPECT_EQ(SearchHint(search, 1234, 56),
            "-x  in *.h  -rnzw[a-z]  /usr/include  1,234 lines in 56 files");

  const TResultSearch words =
      SearchFromArguments({"-r-w[_a-z]", "-v", "uint64_t"}, "uint64_t", "", "/src");
  EXPECT_EQ(words.OptionLetters(), "-vw[_a-z]");
  EXPECT_FALSE(words.ShowsMatches());
  EXPECT_EQ(SearchHint(words, 1, 1), "uint64_t  -vw[_a-z]  /src  1 line in 1 file");
  EXPECT_EQ(SearchHint(words, -1, 3), "uint64_t  -vw[_a-z]  /src  3 files");
  // A text split at blanks: the hint shows the search string and masks GREP really got.
  const std::string typed = "struct task_struct {";
  std::vector<std::string> split = SplitArguments(typed);
  split.push_back("*.h");
  const TResultSearch splitSearch = SearchFromArguments(split, typed, "*.h", "/src");
  EXPECT_EQ(splitSearch.Pattern, "struct");
  EXPECT_EQ(SearchHint(splitSearch, 2, 1),
            "struct  in task_struct { *.h  -r  /src  2 lines in 1 file");
  const TResultSearch quoted =
      SearchFromArguments(SplitArguments("\"struct task_struct\" *.h"), typed, "*.h", "/src");
  EXPECT_EQ(SearchHint(quoted, 2, 1),
            "\"struct task_struct\"  in *.h  -r  /src  2 lines in 1 file");
  EXPECT_EQ(GroupedNumber(1000000), "1,000,000");
  EXPECT_EQ(GroupedNumber(999), "999");
}

TEST(ResultLineKindTest, ContextLinesAndSeparatorsInEveryForm) {
  // Lines as GREP.COM writes them with x1: what each is, its name and number, where its text is.
  struct TCase {
    const char* Letters;
    const char* Previous;
    const char* Line;
    TLineKind Kind;
    const char* Name;
    long Number;
    std::size_t TextOffset;
  };
  const TCase cases[] = {
      {"x1", "File a.txt:", "- two", TLineKind::Context, "", 0, 2},
      {"x1", "- two", "three foo", TLineKind::Selected, "", 0, 0},
      {"x1", "- four", "--", TLineKind::Separator, "", 0, 0},
      {"nx1", "File a.txt:", "    2- two", TLineKind::Context, "", 2, 7},
      {"nx1", "    2- two", "    3  three foo", TLineKind::Selected, "", 3, 7},
      {"onx1", "", "my-file.txt-2-two", TLineKind::Context, "my-file.txt", 2, 14},
      {"onx1", "my-file.txt-2-two", "my-file.txt:3:three foo", TLineKind::Selected, "my-file.txt",
       3, 14},
      // A context line's text may look like a selected line's prefix: the first mark wins.
      {"onx1", "b.txt:1:foo", "b.txt-2-bar:3:x", TLineKind::Context, "b.txt", 2, 8},
      {"onx1", "b.txt-2-x", "--", TLineKind::Separator, "", 0, 0},
      {"ox1", "", "my-file.txt:three foo", TLineKind::Selected, "my-file.txt", 0, 12},
      {"ox1", "my-file.txt:three foo", "my-file.txt-four", TLineKind::Context, "my-file.txt", 0,
       12},
      // A context line holding a colon is placed by the name of the selected line above.
      {"ox1", "b.txt:foo", "b.txt-bar: x", TLineKind::Context, "b.txt", 0, 6},
      {"ox1", "--", "b.txt-two", TLineKind::Context, "b.txt", 0, 6},
      // With a, a member's name goes on past its archive's name, nested ones too.
      {"oa", "", "t.tgz:dir/x.c:text: more", TLineKind::Selected, "t.tgz:dir/x.c", 0, 14},
      {"oa", "", "o.zip:in.tar.gz:x.c:text", TLineKind::Selected, "o.zip:in.tar.gz:x.c", 0, 20},
      {"oa", "", "notes.txt.gz:text: more", TLineKind::Selected, "notes.txt.gz", 0, 13},
      {"ox1a", "t.tgz:dir/x.c:text", "t.tgz:dir/x.c-after", TLineKind::Context, "t.tgz:dir/x.c", 0,
       14},
      {"ox1a", "--", "t.tgz:dir/x.c-before", TLineKind::Context, "t.tgz:dir/x.c", 0, 14},
      {"ox1a", "t.tgz:dir/x.c-before", "t.tgz:dir/x.c:found", TLineKind::Selected, "t.tgz:dir/x.c",
       0, 14},
      {"o", "", "t.tgz:dir/x.c:text", TLineKind::Selected, "t.tgz", 0, 6},
      // Without x the same marks are text.
      {"", "File a.txt:", "- two", TLineKind::Selected, "", 0, 0},
      {"", "File a.txt:", "--", TLineKind::Selected, "", 0, 0},
      {"o", "", "my-file.txt-2-two:x", TLineKind::Selected, "my-file.txt-2-two", 0, 18},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("-") + c.Letters + " " + c.Line);
    const TResultSearch search =
        SearchFromArguments({std::string("-r") + c.Letters, "foo"}, "foo", "", "/");
    const TResultLine line = ClassifyLine(c.Line, search.Format(), c.Previous);
    EXPECT_EQ(line.Kind, c.Kind);
    EXPECT_EQ(line.Name, c.Name);
    EXPECT_EQ(line.Number, c.Number);
    EXPECT_EQ(line.TextOffset, c.TextOffset);
  }
}

TEST(ResultTallyTest, ManyLinesTalliedAtOnceCountAsLineByLine) {
  // Enough lines at once to be tallied in parts on several threads; the files change every 997
  // lines, so a change falls on no part's edge but for chance, and one run of a name spans
  // every edge. Tallied a line at a time, the same lines are the reference.
  for (const char* letters : {"", "o", "on"}) {
    SCOPED_TRACE(std::string("-") + letters);
    const TResultSearch search =
        SearchFromArguments({std::string("-r") + letters, "x"}, "x", "", "/");
    const bool unix_form = std::string(letters).find('o') != std::string::npos;
    TLineCollection lines;
    for (int k = 0; k < 300000; ++k) {
      const std::string name = "f" + std::to_string(k / 997 % 7) + ".c";
      if (!unix_form && k % 997 == 0) {
        lines.AppendLine("File " + name + ":");
      }
      lines.AppendLine(unix_form ? name + ":" + std::to_string(k) + ":x"
                                 : "x " + std::to_string(k));
    }
    TResultTally at_once(search.Format());
    at_once.Update(lines);
    TResultTally one_by_one(search.Format());
    TLineCollection growing;
    for (int i = 0; i < lines.Count(); ++i) {
      growing.AppendLine(lines.LineAt(i));
      one_by_one.Update(growing);
    }
    EXPECT_EQ(at_once.Lines(), 300000);
    EXPECT_EQ(at_once.Lines(), one_by_one.Lines());
    EXPECT_EQ(at_once.Files(), one_by_one.Files());
    EXPECT_EQ(at_once.Files(), (300000 + 996) / 997);
  }
}

TEST(ResultTallyTest, CountsLinesAndFilesInEachForm) {
  struct TCase {
    const char* Letters;
    std::vector<std::string> Lines;
    long long Lines_;
    long long Files;
  };
  const TCase cases[] = {
      {"", {"File a.c:", "x", "y", "File b.c:", "z", "No files matching: *.q"}, 3, 2},
      {"n", {"File a.c:", "    1  x", "   12  y"}, 2, 1},
      {"o", {"a.c:x", "a.c:y", "b.c:z", "Binary file c.o matches"}, 3, 3},
      {"c", {"File a.c: 3 lines match", "File b.c: 4 lines match"}, 7, 2},
      {"oc", {"a.c:3", "b.c:0"}, 3, 1},
      {"l", {"a.c", "b.c", "c.c"}, -1, 3},
      {"z", {"File a.c: 2 lines match", "x", "y", "File b.c: 0 lines match"}, 2, 1},
      {"oz", {"a.c:2", "a.c:x", "a.c:y", "b.c:0", "c.c:1", "c.c:1"}, 3, 2},
      // Context lines and separators are not counted.
      {"x1", {"File a.c:", "- w", "x", "- y", "--", "x", "File b.c:", "x", "- z"}, 3, 2},
      {"nx2", {"File a.c:", "    1- w", "    2  x", "    3- y"}, 1, 1},
      {"onx1", {"a.c-1-w", "a.c:2:x", "--", "b-1.c:5:x", "b-1.c-6-y"}, 2, 2},
      {"ox1", {"a.c-w", "a.c:x", "a.c-y: z", "--", "b.c:x"}, 2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("-") + c.Letters);
    const TResultSearch search =
        SearchFromArguments({std::string("-r") + c.Letters, "x"}, "x", "", "/");
    TResultTally tally(search.Format());
    TLineCollection lines;
    // Counted as the lines come in: half first, then the rest.
    const std::size_t half = c.Lines.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
      lines.AppendLine(c.Lines[i]);
    }
    tally.Update(lines);
    for (std::size_t i = half; i < c.Lines.size(); ++i) {
      lines.AppendLine(c.Lines[i]);
    }
    tally.Update(lines);
    EXPECT_EQ(tally.Lines(), c.Lines_);
    EXPECT_EQ(tally.Files(), c.Files);
  }
}

}  // namespace
