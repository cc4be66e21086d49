// The file window over real files, checked against the lines split out of the same bytes: at
// the start, the middle and the end of files with and without a last line end, carriage
// returns, empty files and lines longer than a read; a far jump counted over several calls;
// what a move costs once a file is known; a file changed under the window; and every kind of
// name that is no file to read, none of which may block.
#include "app/results/preview/file_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/testing/test_files.h"

namespace {

// The file's lines as the window should give them.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t stop = end == std::string::npos ? bytes.size() : end;
    std::string line = bytes.substr(start, stop - start);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    start = stop + 1;
  }
  return lines;
}

// Checks VIEW against the expected lines FIRST.. of LINES, cut at LIMIT bytes.
void ExpectLines(const TFileWindowView& view, const std::vector<std::string>& lines,
                 std::uint64_t first, std::size_t count, std::size_t limit,
                 const std::string& label) {
  ASSERT_EQ(view.State, TFileWindowState::Shown) << label;
  ASSERT_EQ(view.Lines.size(), count) << label;
  for (std::size_t k = 0; k < count; ++k) {
    const TFileWindowLine& line = view.Lines[k];
    const std::string& expected = lines[first - 1 + k];
    EXPECT_EQ(line.Number, first + k) << label;
    EXPECT_EQ(line.Text, expected.substr(0, limit)) << label << " line " << line.Number;
    EXPECT_EQ(line.Cut, expected.size() > limit) << label << " line " << line.Number;
  }
  EXPECT_EQ(view.EndSeen, first - 1 + count == lines.size()) << label;
}

std::string Numbered(int count, const std::string& word) {
  std::string text;
  for (int k = 1; k <= count; ++k) {
    text += word + " " + std::to_string(k) + "\n";
  }
  return text;
}

TEST(FileWindowTest, LinesAroundALineMatchTheFile) {
  TScratchDirectory scratch;
  const std::string wide(300 * 1024, 'w');  // longer than a read
  struct File {
    const char* Name;
    std::string Bytes;
  };
  const File files[] = {
      {"short.txt", "one\ntwo\nthree\n"},
      {"nonl.txt", "one\ntwo\nthree"},
      {"crlf.txt", "one\r\ntwo\r\nthree\r\n\r\n"},
      {"empty.txt", ""},
      {"blank.txt", "\n\n\n"},
      {"many.txt", Numbered(200000, "line")},  // several megabytes: many marks
      {"wide.txt", "a\n" + wide + "\nb\n" + wide + "x\n" + wide + "\nc\nd\n" + wide},
      {"nul.bin", std::string("a\0b\nc\0\n", 7)},
  };
  struct Ask {
    std::uint64_t Line;
    std::size_t Height;
  };
  const Ask asks[] = {{1, 5}, {2, 3}, {100000, 9}, {199999, 10}, {7, 1}, {500000, 4}, {3, 0}};
  for (const File& file : files) {
    WriteTextFile(scratch / file.Name, file.Bytes);
    std::vector<std::string> lines = SplitLines(file.Bytes);
    for (std::size_t limit : {std::size_t{4096}, std::size_t{2}}) {
      TFileWindowLimits limits;
      limits.LineBytes = limit;
      TFileWindow window(limits);
      for (const Ask& ask : asks) {
        std::string label = std::string(file.Name) + " at " + std::to_string(ask.Line) + "+" +
                            std::to_string(ask.Height) + " cut " + std::to_string(limit);
        TFileWindowView view = window.Around(scratch / file.Name, ask.Line, ask.Height);
        std::size_t total = lines.size();
        std::size_t count = std::min(ask.Height, total);
        std::uint64_t above = ask.Height > 0 ? (ask.Height - 1) / 2 : 0;
        std::uint64_t first = ask.Line > above ? ask.Line - above : 1;
        if (first + count - 1 > total) {
          first = total >= count ? total - count + 1 : 1;
        }
        if (count == 0) {
          EXPECT_EQ(view.State, TFileWindowState::Shown) << label;
          EXPECT_TRUE(view.Lines.empty()) << label;
          continue;
        }
        ExpectLines(view, lines, first, count, limit, label);
        // Scrolling from a given first line gives the same lines.
        ExpectLines(window.From(scratch / file.Name, first, count), lines, first, count, limit,
                    label + " from");
      }
    }
  }
}

TEST(FileWindowTest, AFarJumpIsCountedInStepsAndAMoveReadsLittle) {
  TScratchDirectory scratch;
  const std::string bytes = Numbered(400000, "some text on a line");  // about 10 MB
  WriteTextFile(scratch / "big.txt", bytes);
  std::vector<std::string> lines = SplitLines(bytes);
  TFileWindowLimits limits;
  limits.CountBytes = 1 << 20;
  TFileWindow window(limits);
  int calls = 0;
  TFileWindowView view;
  std::uint64_t counted = 0;
  do {
    view = window.Around(scratch / "big.txt", 390000, 20);
    EXPECT_LE(window.BytesRead(), limits.CountBytes + (1u << 20));
    if (view.State == TFileWindowState::Counting) {
      EXPECT_GT(view.Counted, counted);  // each call gets further
      counted = view.Counted;
    }
  } while (view.State == TFileWindowState::Counting && ++calls < 100);
  EXPECT_GT(calls, 5);
  ExpectLines(view, lines, 390000 - 9, 20, 4096, "far");
  // Known now: moves back and forth read about one read's worth each.
  for (std::uint64_t line : {1u, 200000u, 389990u, 12345u, 400000u}) {
    view = window.Around(scratch / "big.txt", line, 20);
    EXPECT_EQ(view.State, TFileWindowState::Shown) << line;
    EXPECT_LE(window.BytesRead(), 2u * 256 * 1024 + 8192) << line;
  }
  // Another file in between keeps what was known of this one.
  WriteTextFile(scratch / "other.txt", "x\n");
  window.Around(scratch / "other.txt", 1, 5);
  view = window.Around(scratch / "big.txt", 399000, 20);
  EXPECT_EQ(view.State, TFileWindowState::Shown);
  EXPECT_LE(window.BytesRead(), 2u * 256 * 1024 + 8192);
}

TEST(FileWindowTest, AChangedFileIsReadAfresh) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "f.txt", Numbered(50, "old"));
  TFileWindow window;
  ASSERT_EQ(window.Around(scratch / "f.txt", 40, 3).Lines.at(0).Text, "old 39");
  WriteTextFile(scratch / "f.txt", "new 1\nnew 2\n");
  TFileWindowView view = window.Around(scratch / "f.txt", 40, 3);
  ASSERT_EQ(view.State, TFileWindowState::Shown);
  ASSERT_EQ(view.Lines.size(), 2u);
  EXPECT_EQ(view.Lines[1].Text, "new 2");
  EXPECT_TRUE(view.EndSeen);
  ASSERT_EQ(unlink((scratch / "f.txt").c_str()), 0);
  EXPECT_EQ(window.Around(scratch / "f.txt", 1, 3).State, TFileWindowState::Gone);
}

TEST(FileWindowTest, NamesThatAreNoFileToReadSaySo) {
  TScratchDirectory scratch;
  ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);  // no writer: opening it would wait
  ASSERT_EQ(mkdir((scratch / "dir").c_str(), 0700), 0);
  WriteTextFile(scratch / "locked", "x\n");
  ASSERT_EQ(chmod((scratch / "locked").c_str(), 0), 0);
  struct Case {
    std::string Name;
    TFileWindowState State;
  };
  const Case cases[] = {
      {scratch / "gone", TFileWindowState::Gone},
      {scratch / "fifo", TFileWindowState::Fifo},
      {scratch / "dir", TFileWindowState::Directory},
      {"/dev/zero", TFileWindowState::Device},
      {scratch / "locked", geteuid() == 0 ? TFileWindowState::Shown : TFileWindowState::Unreadable},
  };
  TFileWindow window;
  for (const Case& c : cases) {
    TFileWindowView view = window.Around(c.Name, 1, 10);
    EXPECT_EQ(view.State, c.State) << c.Name;
    if (c.State != TFileWindowState::Shown) {
      EXPECT_TRUE(view.Lines.empty()) << c.Name;
    }
  }
}

}  // namespace
