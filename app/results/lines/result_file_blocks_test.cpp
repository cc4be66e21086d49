// The files' blocks of each output form, and the steps from file to file round the ends.
#include "app/results/lines/result_file_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/results/read/line_collection.h"

namespace {

// Goes by way of search arguments, so "on" becomes "-ron" and the format carries what those
// letters set together.
TResultFormat FormatOf(const std::string& letters) {
  return SearchFromArguments({"-r" + letters, "x"}, "x", "", "/").Format();
}

// In the "o" lines a.c comes back after b.c and starts a block again, since the name is compared
// with the line above, not with earlier blocks. In "oz" the second "a.c:2" and the second "b.c:1"
// start none: a count line would, so they are read as selected lines whose text looks like a
// count.
TEST(FileBlocksTest, StartsOfEachOutputForm) {
  struct TCase {
    const char* Letters;
    std::vector<std::string> Lines;
    std::vector<int> Starts;
  };
  const TCase cases[] = {
      {"", {"File a.c:", "x", "y", "File b.c:", "z", "No files matching: *.q"}, {0, 3}},
      {"n", {"File a.c:", "    1  x", "   12  y", "File b.c:", "    3  File c:"}, {0, 3}},
      {"o", {"a.c:x", "a.c:y", "b.c:z", "a.c:w", "Binary file c.o matches"}, {0, 2, 3, 4}},
      {"on", {"a:b.c:1:x", "a:b.c:2:y", "a:c.c:2:y"}, {0, 2}},
      {"c", {"File a.c: 3 lines match", "File b.c: 4 lines match"}, {0, 1}},
      {"oc", {"a.c:3", "b.c:0"}, {0, 1}},
      {"l", {"a.c", "b.c", "c.c"}, {0, 1, 2}},
      {"z", {"File a.c: 2 lines match", "x", "y", "File b.c: 0 lines match"}, {0, 3}},
      {"oz", {"a.c:2", "a.c:x", "a.c:2", "b.c:1", "b.c:1"}, {0, 3}},
      // Lines before the first header make a block of their own.
      {"", {"x", "File a.c:", "y"}, {0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("-") + c.Letters);
    TLineCollection lines;
    for (const std::string& line : c.Lines) {
      lines.AppendLine(line);
    }
    std::vector<int> starts;
    for (int i = 0; i < lines.Count(); ++i) {
      if (StartsFileBlock(lines, i, FormatOf(c.Letters))) {
        starts.push_back(i);
      }
    }
    EXPECT_EQ(starts, c.Starts);
  }
}

TEST(FileBlocksTest, StepsGoToTheNextOrPreviousFileAndRoundTheEnds) {
  TLineCollection lines;
  // Blocks start at 0, 3 and 5.
  for (const char* line : {"a.c:1", "a.c:2", "a.c:3", "b.c:1", "b.c:2", "c.c:1", "c.c:2"}) {
    lines.AppendLine(line);
  }
  const TResultFormat format = FormatOf("o");
  struct TCase {
    int From;
    bool Next;
    int Line;
    bool Wrapped;
  };
  const TCase cases[] = {
      {0, true, 3, false},  {1, true, 3, false},  {3, true, 5, false},  {5, true, 0, true},
      {6, true, 0, true},   {6, false, 3, false}, {5, false, 3, false}, {4, false, 0, false},
      {3, false, 0, false}, {1, false, 5, true},  {0, false, 5, true},
  };
  for (const TCase& c : cases) {
    const TFileStep step =
        c.Next ? NextFileStart(lines, c.From, format) : PreviousFileStart(lines, c.From, format);
    EXPECT_EQ(step.Line, c.Line) << (c.Next ? "next" : "previous") << " from " << c.From;
    EXPECT_EQ(step.Wrapped, c.Wrapped) << (c.Next ? "next" : "previous") << " from " << c.From;
  }
  // One file: each step comes round to its own first line; no lines, no step.
  TLineCollection one;
  one.AppendLine("File a.c:");
  one.AppendLine("x");
  EXPECT_EQ(NextFileStart(one, 1, FormatOf("")).Line, 0);
  // The line number alone can't tell a step that went round from one that found a start further
  // on, so the flag is checked too.
  EXPECT_TRUE(NextFileStart(one, 1, FormatOf("")).Wrapped);
  EXPECT_EQ(PreviousFileStart(one, 1, FormatOf("")).Line, 0);
  TLineCollection none;
  EXPECT_EQ(NextFileStart(none, 0, format).Line, -1);
  EXPECT_EQ(PreviousFileStart(none, 0, format).Line, -1);
}

}  // namespace
