// The searcher with a trivial scanner (plain substring search): line splitting, invert, counts,
// the first match only, binary detection, carriage returns, and files cut into slices, whose
// joined results must equal the whole file's.
#include "grep/searcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace grepcom {
namespace {

// A long line is searched with what the last piece left over, so a needle across two pieces
// is found.
class SubstringStream : public LineStream {
 public:
  explicit SubstringStream(std::string needle) : needle_(std::move(needle)) {}
  bool Feed(const char* data, size_t length) override {
    tail_.append(data, length);
    Matched = Matched || tail_.find(needle_) != std::string::npos;
    if (tail_.size() >= needle_.size()) {
      tail_.erase(0, tail_.size() - (needle_.size() - 1));
    }
    return true;
  }
  bool Finish() override { return true; }

 private:
  std::string needle_;
  std::string tail_;
};

class SubstringScanner : public Scanner {
 public:
  explicit SubstringScanner(std::string needle) : needle_(std::move(needle)) {}
  std::unique_ptr<LineStream> StartLine(bool) override {
    return std::make_unique<SubstringStream>(needle_);
  }
  bool Scan(const char* data, size_t length, MatchSink& sink) override {
    std::string_view text(data, length);
    for (size_t at = text.find(needle_); at != std::string_view::npos;
         at = text.find(needle_, at + 1)) {
      if (!sink.OnMatch(at + needle_.size())) {
        break;
      }
    }
    return true;
  }

 private:
  std::string needle_;
};

// "line:text" for each kept line, numbers made absolute over the slices.
std::string Describe(const std::vector<UnitResult>& units) {
  std::string out;
  uint64_t base = 1;
  uint64_t selected = 0;
  for (const UnitResult& unit : units) {
    std::vector<std::pair<uint64_t, std::string>> lines;
    for (const LineRecord& line : unit.Lines) {
      lines.emplace_back(line.Line, unit.Text.substr(line.Offset, line.Length));
    }
    for (const LongLineRecord& line : unit.LongLines) {  // named by where it is
      std::string where = "@";
      where += std::to_string(line.Offset) + "+" + std::to_string(line.Length);
      lines.emplace_back(line.Line, where);
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& [number, text] : lines) {
      out += std::to_string(base + number) + ":" + text + "|";
    }
    base += unit.Newlines;
    selected += unit.Selected;
  }
  return out + "#" + std::to_string(selected);
}

SearchMode Mode(const char* letters) {
  Options options;
  EXPECT_FALSE(ApplyOptionArgument(std::string("-") + letters, options).has_value());
  return ModeFor(options);
}

TEST(SearcherTest, SelectsLines) {
  struct Case {
    const char* Letters;
    std::string Text;
    std::string Expected;
  };
  const Case cases[] = {
      {"n", "ab\nxx\nab ab\n", "1:ab|3:ab ab|#2"},
      {"n", "ab", "1:ab|#1"},
      {"n", "x\r\nab\r\n", "2:ab|#1"},
      {"n", "ab\r", "1:ab\r|#1"},
      {"vn", "ab\nxx\nab\nyy", "2:xx|4:yy|#2"},
      {"vn", "ab\n\n", "2:|#1"},
      {"c", "ab\nab\nx\n", "#2"},
      {"cv", "ab\nab\nx\ny", "#2"},
      {"l", "x\nab\nab\n", "#1"},
      {"lv", "ab\nx\ny\n", "#1"},
      {"n", "", "#0"},
      {"n", std::string(2000, 'x') + "ab\n", "1:" + std::string(2000, 'x') + "ab|#1"},
  };
  for (const Case& c : cases) {
    SubstringScanner scanner("ab");
    Searcher searcher(scanner, Mode(c.Letters));
    UnitResult result;
    searcher.SearchBlock(c.Text.data(), c.Text.size(), result);
    EXPECT_EQ(Describe({result}), c.Expected) << c.Letters << " " << c.Text;
  }
}

TEST(SearcherTest, DenseMatchesRestartBehindTheLine) {
  std::string text = std::string(5000, 'a') + "\nb\n" + std::string(100, 'a') + "\n";
  SubstringScanner scanner("a");
  Searcher searcher(scanner, Mode("n"));
  UnitResult result;
  searcher.SearchBlock(text.data(), text.size(), result);
  ASSERT_EQ(result.Lines.size(), 2u);
  EXPECT_EQ(result.Lines[1].Line, 2u);
  EXPECT_EQ(result.Newlines, 3u);
}

TEST(SearcherTest, NulMarksBinaryAndDropsLines) {
  SubstringScanner scanner("ab");
  Searcher searcher(scanner, Mode(""));
  UnitResult result;
  std::string text = "ab\n" + std::string(70000, 'x') + std::string(1, '\0') + "\n";
  searcher.SearchBlock(text.data(), text.size(), result);
  EXPECT_TRUE(result.Binary);
  EXPECT_EQ(result.Selected, 1u);
}

class SearcherFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/grep-searcher-XXXXXX";
    fd_ = mkstemp(pattern);
    ASSERT_GE(fd_, 0);
    path_ = pattern;
  }
  void TearDown() override {
    close(fd_);
    unlink(path_.c_str());
  }
  void Write(const std::string& text) {
    ASSERT_EQ(pwrite(fd_, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    size_ = text.size();
  }
  std::vector<UnitResult> SearchInSlices(Searcher& searcher, uint64_t slice) {
    std::vector<UnitResult> units;
    for (uint64_t start = 0; start == 0 || start < size_; start += slice) {
      UnitRange range;
      range.FileSize = size_;
      range.Start = start;
      range.End = start + slice >= size_ ? UINT64_MAX : start + slice;
      units.emplace_back();
      searcher.SearchFile(fd_, range, units.back());
    }
    return units;
  }
  int fd_ = -1;
  std::string path_;
  uint64_t size_ = 0;
};

TEST_F(SearcherFileTest, SlicesJoinUpToTheWholeFile) {
  // Matches in many lines, and a file of several pieces that matches only here and there, so
  // that the line ends of whole pieces between matches are counted late.
  std::string dense;
  for (int k = 0; k < 1000; ++k) {
    dense += (k % 7 == 0 ? "ab line " : "other ") + std::to_string(k) +
             (k % 100 == 0 ? std::string(1000, '-') : "") + "\n";
  }
  dense += "last ab without end";
  std::string sparse;
  for (int k = 0; k < 40000; ++k) {
    sparse += (k % 9973 == 0 ? "ab line " : "other ") + std::to_string(k) + "\n";
  }
  for (const std::string& text : {dense, sparse}) {
    Write(text);
    for (const char* letters : {"n", "vn", "c", "cv"}) {
      SubstringScanner scanner("ab");
      Searcher searcher(scanner, Mode(letters));
      std::string whole = Describe(SearchInSlices(searcher, size_));
      for (uint64_t slice : {1ull, 3ull, 100ull, 4096ull, 65536ull}) {
        if (slice < 100 && text.size() > 100000) {
          continue;  // a slice per byte of a large file says nothing more
        }
        EXPECT_EQ(Describe(SearchInSlices(searcher, slice)), whole) << letters << " " << slice;
      }
    }
  }
  SubstringScanner scanner("ab");
  Searcher searcher(scanner, Mode("n"));
  EXPECT_EQ(Describe(SearchInSlices(searcher, size_)),
            "1:ab line 0|9974:ab line 9973|19947:ab line 19946|29920:ab line 29919|"
            "39893:ab line 39892|#5");
}

// A line longer than the searcher holds is searched in pieces and kept as a place to read it
// back from: the file itself, or a copy when the input cannot be read twice. Shorter lines
// around it are kept as usual, and the line numbers run on.
TEST_F(SearcherFileTest, LongLinesAreSearchedInPiecesAndReadBack) {
  std::string line(8 * 1024 * 1024, 'x');
  std::string text = "ab first\n" + line + "ab\r\n" + line + "\nab\n";
  Write(text);
  uint64_t second = 9;                // where the long matching line starts
  uint64_t length = line.size() + 2;  // its text, less the "\r" before its end
  for (bool seekable : {true, false}) {
    SCOPED_TRACE(seekable ? "file" : "pipe");
    SubstringScanner scanner("ab");
    Searcher searcher(scanner, Mode("n"));
    int fd = open(path_.c_str(), O_RDONLY);
    UnitRange range;
    range.Seekable = seekable;
    range.FileSize = size_;
    UnitResult result;
    searcher.SearchFile(fd, range, result);
    close(fd);
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.Selected, 3u);
    ASSERT_EQ(result.Lines.size(), 2u);
    EXPECT_EQ(result.Lines[0].Line, 0u);
    EXPECT_EQ(result.Lines[1].Line, 3u);
    ASSERT_EQ(result.LongLines.size(), 1u);
    EXPECT_EQ(result.LongLines[0].Line, 1u);
    EXPECT_EQ(result.LongLines[0].Length, length);
    ASSERT_TRUE(result.Source);
    std::string back(length, '\0');
    ASSERT_EQ(pread(result.Source->Fd, back.data(), length, result.LongLines[0].Offset),
              static_cast<ssize_t>(length));
    EXPECT_EQ(back, text.substr(second, length));
  }
  // Cut into slices, the long lines belong to the slices they start in.
  SubstringScanner scanner("ab");
  Searcher searcher(scanner, Mode("n"));
  std::string whole = Describe(SearchInSlices(searcher, size_));
  EXPECT_EQ(whole, "1:ab first|2:@9+8388610|4:ab|#3");
  for (uint64_t slice : {1024ull * 1024, 8ull * 1024 * 1024 + 7}) {
    EXPECT_EQ(Describe(SearchInSlices(searcher, slice)), whole) << slice;
  }
}

// A line that spans many slices is read once by the slice it starts in; every other slice reads
// no further than its own end to learn that no line starts in it, so the work stays linear in
// the file's size however long the line.
TEST_F(SearcherFileTest, ALineAcrossManySlicesIsReadOnce) {
  const uint64_t kHoles = 64 << 20;
  ASSERT_EQ(ftruncate(fd_, static_cast<off_t>(kHoles)), 0);  // one line of NULs
  std::string tail = "ab\nlast ab\n";
  ASSERT_EQ(pwrite(fd_, tail.data(), tail.size(), static_cast<off_t>(kHoles)),
            static_cast<ssize_t>(tail.size()));
  size_ = kHoles + tail.size();
  SubstringScanner scanner("ab");
  Searcher searcher(scanner, Mode("c"));
  for (uint64_t slice : {uint64_t{2} << 20, size_}) {
    uint64_t before = searcher.BytesRead();
    std::vector<UnitResult> units = SearchInSlices(searcher, slice);
    uint64_t read = searcher.BytesRead() - before;
    EXPECT_EQ(Describe(units), "#2") << slice;
    EXPECT_LE(read, size_ + units.size() * (slice + Searcher::kPiece)) << slice;
  }
}

}  // namespace
}  // namespace grepcom
