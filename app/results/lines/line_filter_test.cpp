/*
 * Runs TLineFilter over collections built in memory and compares the rows it keeps, read back as
 * text, with lists written out by hand, with a fresh filter given the same text, or with a plain
 * loop over every line. The filter stores line numbers and no text, so the rows must be read from
 * the same collection that Apply or Update was given. Several tests reuse one filter, since its
 * rows, counts and waiting header carry over from call to call.
 */
#include "app/results/lines/line_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/results/read/line_collection.h"

namespace {

std::unique_ptr<TLineCollection> LinesOf(const std::vector<std::string>& texts) {
  auto lines = std::make_unique<TLineCollection>();
  for (const std::string& text : texts) {
    EXPECT_TRUE(lines->AppendLine(text));
  }
  return lines;
}

// Goes through LineOfRow, which takes off kHeaderBit; a header's raw entry in Kept() would be no
// valid line number.
std::vector<std::string> Shown(const TLineFilter& filter, const TLineCollection& lines) {
  std::vector<std::string> rows;
  for (int row = 0; row < filter.Count(); ++row) {
    rows.emplace_back(lines.LineAt(filter.LineOfRow(row)));
  }
  return rows;
}

const std::vector<std::string> kResult = {
    "File a.c:",
    "struct task_struct *p;",
    "int Task = 0;",
    "File b.c:",
    "static int x;",
    "struct page *page;",
    "File c.c:",
    "task done",
    "\x1b[31m\xff\xfe bad",
};

// With "!task" the ignored case drops "int Task = 0;" as well, so a.c keeps nothing and its header
// goes too.
TEST(LineFilter, KeepsTheLinesOfEveryWordAndTheirHeaders) {
  const auto lines = LinesOf(kResult);
  const struct {
    const char* text;
    std::vector<std::string> rows;
  } cases[] = {
      {"", kResult},
      {"   ", kResult},
      {"task", {"File a.c:", "struct task_struct *p;", "int Task = 0;", "File c.c:", "task done"}},
      // A capital makes the case count.
      {"Task", {"File a.c:", "int Task = 0;"}},
      {"struct page", {"File b.c:", "struct page *page;"}},
      {"!task",
       {"File b.c:", "static int x;", "struct page *page;", "File c.c:", "\x1b[31m\xff\xfe bad"}},
      {"struct !page", {"File a.c:", "struct task_struct *p;"}},
      // A "!" alone asks nothing yet; headers themselves are never matched.
      {"done !", {"File c.c:", "task done"}},
      {"File", {}},
      {"nothing at all", {}},
      // Control bytes and invalid UTF-8 in the text are plain bytes to match.
      {"\x1b[31m\xff", {"File c.c:", "\x1b[31m\xff\xfe bad"}},
      {"\xff\x01", {}},
  };
  for (const auto& c : cases) {
    TLineFilter filter(TResultFormat{});
    filter.Apply(*lines, c.text);
    EXPECT_EQ(Shown(filter, *lines), c.rows) << c.text;
    long long headers = 0;
    for (const std::string& row : c.rows) {
      headers += row.starts_with("File ") ? 1 : 0;
    }
    EXPECT_EQ(filter.KeptLines(), static_cast<long long>(c.rows.size()) - headers) << c.text;
    EXPECT_EQ(filter.AllLines(), 6);
  }
}

TEST(LineFilter, ANarrowerTextGivesWhatAFreshFilterGives) {
  const auto lines = LinesOf(kResult);
  // Each text from the one before: narrower ones refilter the kept rows, the others start over.
  const char* texts[] = {"t", "ta", "tas", "task", "task !done", "task !don", "Task", "ask", ""};
  TLineFilter typed(TResultFormat{});
  for (const char* text : texts) {
    typed.Apply(*lines, text);
    TLineFilter fresh(TResultFormat{});
    fresh.Apply(*lines, text);
    EXPECT_EQ(Shown(typed, *lines), Shown(fresh, *lines)) << text;
    // Checked apart from the rows, because the count subtracts KeptHeaders, which could go stale
    // while Rows is right.
    EXPECT_EQ(typed.KeptLines(), fresh.KeptLines()) << text;
  }
  EXPECT_TRUE(TNarrowQuery("task x").Narrows(TNarrowQuery("ta")));
  EXPECT_TRUE(TNarrowQuery("Task").Narrows(TNarrowQuery("task")));
  // "task" ignores case and so keeps a line with "TASK", which "Task" drops; filtering the rows of
  // "Task" again would miss it.
  EXPECT_FALSE(TNarrowQuery("task").Narrows(TNarrowQuery("Task")));
  EXPECT_FALSE(TNarrowQuery("!tas").Narrows(TNarrowQuery("!task")));
}

TEST(LineFilter, LinesThatComeLaterAreFilteredAsTheyCome) {
  auto lines = LinesOf({"File a.c:", "one task"});
  TLineFilter filter(TResultFormat{});
  filter.Apply(*lines, "task");
  for (const char* more : {"no", "File b.c:", "nothing", "File c.c:", "last task"}) {
    lines->AppendLine(more);
    // One call a line, so a header and its first kept line come in different calls and the header
    // has to wait in between. "File b.c:" waits, "nothing" fails, and "File c.c:" takes its place
    // before "last task" brings it out.
    filter.Update(*lines);
  }
  EXPECT_EQ(Shown(filter, *lines),
            (std::vector<std::string>{"File a.c:", "one task", "File c.c:", "last task"}));
  // A refilter keeps the header it held back for lines still to come.
  auto filling = LinesOf({"File a.c:", "one task", "File b.c:"});
  TLineFilter held(TResultFormat{});
  held.Apply(*filling, "t");
  held.Apply(*filling, "ta");
  filling->AppendLine("b task");
  held.Update(*filling);
  EXPECT_EQ(Shown(held, *filling),
            (std::vector<std::string>{"File a.c:", "one task", "File b.c:", "b task"}));
  EXPECT_EQ(held.RowOfLine(1), 1);
  EXPECT_EQ(held.RowOfLine(2), 2);
  EXPECT_EQ(held.RowOfLine(99), 3);
}

// The rows by the plain rule, one line after another.
std::vector<std::string> Reference(const TLineCollection& lines, const char* text) {
  const TNarrowQuery query(text);
  std::vector<std::string> rows;
  std::string header;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string line(lines.LineAt(i));
    if (line.starts_with("File ") && line.ends_with(":")) {
      // Overwrites a header still waiting, so a file with no kept line leaves no row.
      header = line;
    } else if (query.Keeps(line)) {
      if (!header.empty()) {
        rows.push_back(header);
        header.clear();
      }
      rows.push_back(line);
    }
  }
  return rows;
}

TEST(LineFilter, ManyLinesFilteredInPartsMatchLineByLine) {
  // Enough lines to be filtered in parts on the reader threads, a header every 1,000 lines and
  // files where nothing is kept.
  auto lines = std::make_unique<TLineCollection>();
  for (int i = 0; i < 300000; ++i) {
    lines->AppendLine(i % 1000 == 0 ? "File f" + std::to_string(i) + ".c:"
                                    : "line " + std::to_string(i) + (i % 7 == 0 ? " seven" : ""));
  }
  // One filter serves all five texts, so "seven 12" and "seven 123" narrow the rows before them,
  // while "29999" must start over: 299999 is a multiple of 7, so "!seven" dropped its line.
  TLineFilter filter(TResultFormat{});
  for (const char* text : {"seven", "seven 12", "seven 123", "!seven", "29999"}) {
    filter.Apply(*lines, text);
    EXPECT_EQ(Shown(filter, *lines), Reference(*lines, text)) << text;
  }
}

}  // namespace
