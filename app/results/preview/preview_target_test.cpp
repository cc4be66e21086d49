// The locator over small result windows in each output form: numbers GREP printed taken as they
// are, numbers it did not print found in the file (the k-th selected line, or by the text when
// the search is not known), walks down and up a block and across blocks, a line looked for over
// several calls, a file that no longer holds the line, and names that are no file to read.
#include "app/results/preview/preview_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app/results/read/line_collection.h"
#include "platform/testing/test_files.h"

namespace {

class PreviewLocatorTest : public ::testing::Test {
 protected:
  PreviewLocatorTest() {
    // a.c: "hit" on lines 2, 4 and 7; b.c: on lines 1 and 3 (line 3 without a line end).
    WriteTextFile(Dir / "a.c", "x\nhit one\ny\nhit two\r\nz\nz\nhit three\n");
    WriteTextFile(Dir / "b.c", "hit four\nw\nhit five");
  }

  TResultSearch SearchOf(const std::string& letters) const {
    return SearchFromArguments({"-r" + letters, "hit"}, "hit", "*.c", Dir.Path());
  }

  static std::unique_ptr<TLineCollection> LinesOf(const std::vector<std::string>& texts) {
    auto lines = std::make_unique<TLineCollection>();
    for (const std::string& text : texts) {
      lines->AppendLine(text);
    }
    return lines;
  }

  TScratchDirectory Dir;
};

TEST_F(PreviewLocatorTest, FileAndLineInEachForm) {
  struct TCase {
    const char* Letters;
    std::vector<std::string> Lines;
    // The expected file (its name) and line of each result line; "" for none.
    std::vector<std::pair<std::string, std::uint64_t>> Targets;
  };
  const TCase cases[] = {
      {"",
       {"File a.c:", "hit one", "hit two", "hit three", "File b.c:", "hit four", "hit five"},
       {{"a.c", 0}, {"a.c", 2}, {"a.c", 4}, {"a.c", 7}, {"b.c", 0}, {"b.c", 1}, {"b.c", 3}}},
      {"n",
       {"File a.c:", "    2  hit one", "    7  hit three"},
       {{"a.c", 0}, {"a.c", 2}, {"a.c", 7}}},
      {"o",
       {"a.c:hit one", "a.c:hit two", "a.c:hit three", "b.c:hit four", "b.c:hit five"},
       {{"a.c", 2}, {"a.c", 4}, {"a.c", 7}, {"b.c", 1}, {"b.c", 3}}},
      {"on", {"a.c:4:hit two", "b.c:3:hit five"}, {{"a.c", 4}, {"b.c", 3}}},
      {"l", {"a.c", "b.c"}, {{"a.c", 0}, {"b.c", 0}}},
      {"", {"No files matching: *.q"}, {{"", 0}}},
      // A name GREP quoted is read back to the true name; a cut one names no file.
      {"on", {"\"a\\x2ec\":4:hit two", "\"a.c:1:hit"}, {{"a.c", 4}, {"", 0}}},
      // Context lines stand at their own numbers, printed or counted from a selected line of
      // their group; the -- between groups names no file.
      {"x1",
       {"File a.c:", "- x", "hit one", "- y", "hit two", "- z", "- z", "hit three"},
       {{"a.c", 0},
        {"a.c", 1},
        {"a.c", 2},
        {"a.c", 3},
        {"a.c", 4},
        {"a.c", 5},
        {"a.c", 6},
        {"a.c", 7}}},
      {"nx1",
       {"File a.c:", "    1- x", "    2  hit one", "    3- y"},
       {{"a.c", 0}, {"a.c", 1}, {"a.c", 2}, {"a.c", 3}}},
      {"onx1", {"a.c-1-x", "a.c:2:hit one", "a.c-3-y"}, {{"a.c", 1}, {"a.c", 2}, {"a.c", 3}}},
      {"x0",
       {"File a.c:", "hit one", "--", "hit two"},
       {{"a.c", 0}, {"a.c", 2}, {"", 0}, {"a.c", 4}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("-") + c.Letters);
    const auto lines_made = LinesOf(c.Lines);
    const TLineCollection& lines = *lines_made;
    const TResultSearch search = SearchOf(c.Letters);
    // Down the window, then up it: the walk's shortcuts give what a fresh look gives.
    std::vector<int> order;
    for (int i = 0; i < lines.Count(); ++i) {
      order.push_back(i);
    }
    for (int i = lines.Count() - 1; i >= 0; --i) {
      order.push_back(i);
    }
    TPreviewLocator locator;
    for (int i : order) {
      const TPreviewTarget target = locator.Locate(lines, i, search);
      const auto& [name, line] = c.Targets[static_cast<std::size_t>(i)];
      if (name.empty()) {
        EXPECT_EQ(target.State, TPreviewTargetState::None) << "line " << i;
        continue;
      }
      EXPECT_EQ(target.State, TPreviewTargetState::Shown) << "line " << i;
      EXPECT_EQ(target.Name, name) << "line " << i;
      EXPECT_EQ(target.File, Dir / name) << "line " << i;
      EXPECT_EQ(target.Line, line) << "line " << i;
    }
  }
}

TEST_F(PreviewLocatorTest, SearchNotKnownFindsTheLineByItsText) {
  // A saved result opened again: the same text twice in a block is the second line that has it.
  WriteTextFile(Dir / "c.c", "same\nother\nsame\n");
  const auto lines_made = LinesOf({"File c.c:", "same", "same"});
  const TLineCollection& lines = *lines_made;
  TResultSearch saved;
  saved.Directory = Dir.Path();
  TPreviewLocator locator;
  EXPECT_EQ(locator.Locate(lines, 1, saved).Line, 1u);
  EXPECT_EQ(locator.Locate(lines, 2, saved).Line, 3u);
}

TEST_F(PreviewLocatorTest, FarLineFoundOverSeveralCallsWithinTheBudget) {
  // A hit every 1,000 lines, and line 10,500 a hit longer than a read, whose text ends far out.
  std::string bytes;
  for (int i = 1; i <= 20000; ++i) {
    bytes += i == 10500        ? std::string(100000, 'x') + " hit"
             : (i % 1000 == 0) ? "hit " + std::to_string(i)
                               : "line " + std::to_string(i);
    bytes += "\n";
  }
  WriteTextFile(Dir / "big.c", bytes);
  std::vector<std::string> texts{"File big.c:"};
  for (int k = 1; k <= 20; ++k) {
    texts.push_back("hit " + std::to_string(k * 1000));
    if (k == 10) {
      texts.push_back(std::string(255, 'x'));
    }
  }
  const auto lines_made = LinesOf(texts);
  const TLineCollection& lines = *lines_made;
  // Plain text (whose lines without it are only counted), a word, and case ignored (every line
  // through the matcher).
  for (const char* letters : {"", "w", "i"}) {
    SCOPED_TRACE(std::string("-r") + letters);
    const TResultSearch search = SearchOf(letters);
    TPreviewLocator locator(TPreviewLocatorLimits{.ScanBytes = 16 * 1024});
    TPreviewTarget target;
    int calls = 0;
    do {
      target = locator.Locate(lines, 21, search);
      EXPECT_LE(locator.BytesRead(), 16u * 1024);
      ++calls;
    } while (target.State == TPreviewTargetState::Finding && calls < 100);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(target.State, TPreviewTargetState::Shown);
    EXPECT_EQ(target.Line, 20000u);
    // What the scan learnt serves the lines before it at no cost.
    EXPECT_EQ(locator.Locate(lines, 3, search).Line, 3000u);
    EXPECT_EQ(locator.Locate(lines, 11, search).Line, 10500u);
    EXPECT_EQ(locator.Locate(lines, 12, search).Line, 11000u);
    EXPECT_EQ(locator.BytesRead(), 0u);
  }
}

TEST_F(PreviewLocatorTest, ChangedFileAndNamesThatAreNoFile) {
  const auto lines_made = LinesOf({"File a.c:", "hit one", "hit two", "hit three"});
  const TLineCollection& lines = *lines_made;
  TPreviewLocator locator;
  EXPECT_EQ(locator.Locate(lines, 3, SearchOf("")).Line, 7u);
  // The file lost its hits since the search: no line stands for the result's third.
  WriteTextFile(Dir / "a.c", "hit one\nnothing more here\n");
  EXPECT_EQ(locator.Locate(lines, 3, SearchOf("")).State, TPreviewTargetState::NotFound);
  // A FIFO and a name that is gone are left to the file window to tell, without a wait.
  ASSERT_EQ(mkfifo((Dir / "f.c").c_str(), 0600), 0);
  const auto fifo_made = LinesOf({"File f.c:", "hit"});
  const TLineCollection& fifo = *fifo_made;
  const TPreviewTarget onFifo = locator.Locate(fifo, 1, SearchOf(""));
  EXPECT_EQ(onFifo.State, TPreviewTargetState::Shown);
  EXPECT_EQ(onFifo.File, Dir / "f.c");
  const auto gone_made = LinesOf({"File gone.c:", "hit"});
  const TLineCollection& gone = *gone_made;
  EXPECT_EQ(locator.Locate(gone, 1, SearchOf("")).State, TPreviewTargetState::Shown);
}

}  // namespace
