// Reading result files: one table of line rules (line ends, the 255-byte cut, Ctrl-Z as text,
// empty lines as nil items) run through the three ways a file is read (whole, in slices on
// several threads, followed while it grows), lines that cross the reader's slices, a pipe that
// outgrows the first block, a file followed while its writer appends, and the early ends (no
// file, low memory).
#include "app/results/read/result_file_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_files.h"

namespace {

// Lines as read back; nullopt stands for a nil item.
using TLines = std::vector<std::optional<std::string>>;

TLines LinesOf(const TLineCollection& lines) {
  TLines result;
  for (int i = 0; i < lines.Count(); ++i) {
    if (lines.At(i) == nullptr) {
      result.push_back(std::nullopt);
    } else {
      result.emplace_back(lines.LineAt(i));
    }
  }
  return result;
}

class ResultFileReaderTest : public ::testing::Test {
 protected:
  std::string FileWith(const std::string& bytes) {
    std::string path = Dir / "KELDOR.$$$";
    WriteTextFile(path, bytes);
    return path;
  }

  TScratchDirectory Dir;
};

struct TSplitCase {
  const char* Name;
  std::string Bytes;
  TLines Lines;
  int Longest;
};

const std::string kLong300(300, 'x');

const TSplitCase kSplitCases[] = {
    {"empty file", "", {}, 0},
    {"CR LF ends", "one\r\ntwo\r\n", {"one", "two"}, 3},
    {"last line without end", "one\r\ntwo", {"one", "two"}, 3},
    {"empty lines are nil", "a\r\n\r\n\r\nb\r\n", {"a", std::nullopt, std::nullopt, "b"}, 1},
    {"CR alone and LF alone", "a\rb\nc\r\n", {"a", "b", "c"}, 1},
    {"LF CR is two line ends", "a\n\rb", {"a", std::nullopt, "b"}, 1},
    {"CR CR LF is an empty line", "a\r\r\nb", {"a", std::nullopt, "b"}, 1},
    {"Ctrl-Z is text",
     "a\r\nb\x1a"
     "c\r\n\x1a\r\nd\r\n",
     {"a",
      "b\x1a"
      "c",
      "\x1a", "d"},
     3},
    {"300 bytes keep 255", kLong300 + "\r\nz\r\n", {kLong300.substr(0, 255), "z"}, 255},
    {"control bytes stay", "\x1b[31m\x07\r\n", {"\x1b[31m\x07"}, 6},
    // The second line has fewer bytes than the first and is wider.
    {"tabs widen a line to their stops",
     "a\tb" + std::string(100, 'x') + "\r\n" + std::string(20, '\t') + "y\r\n",
     {"a\tb" + std::string(100, 'x'), std::string(20, '\t') + "y"},
     161},
    {"wide characters count cells",
     "\xe4\xb8\xad\xe6\x96\x87\r\n",
     {"\xe4\xb8\xad\xe6\x96\x87"},
     4},
};

TEST_F(ResultFileReaderTest, LineRulesReadWhole) {
  for (const TSplitCase& c : kSplitCases) {
    TLineCollection lines;
    const TReadResult result = ReadResultFile(FileWith(c.Bytes), lines, {});
    EXPECT_EQ(result.End, TReadEnd::Complete) << c.Name;
    EXPECT_EQ(LinesOf(lines), c.Lines) << c.Name;
    EXPECT_EQ(result.Longest, c.Longest) << c.Name;
  }
}

TEST_F(ResultFileReaderTest, LineRulesReadInSlicesOnSeveralThreads) {
  // Filler lines make the file large enough for the reader threads; the case's bytes then start
  // just before, on and just after a seam of their 256 KiB slices.
  constexpr std::size_t kSeam = 9 * 256 * 1024;
  for (std::size_t shift : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    for (const TSplitCase& c : kSplitCases) {
      std::string bytes;
      TLines expected;
      while (bytes.size() + 12 <= kSeam - 4) {
        bytes += "0123456789\r\n";
        expected.emplace_back("0123456789");
      }
      // Short filler lines up to the seam, so the case's bytes start SHIFT before it.
      while (bytes.size() < kSeam - shift) {
        bytes += "\n";
        expected.emplace_back(std::nullopt);
      }
      bytes += c.Bytes;
      expected.insert(expected.end(), c.Lines.begin(), c.Lines.end());
      TLineCollection lines;
      const TReadResult result = ReadResultFile(FileWith(bytes), lines, {});
      EXPECT_EQ(result.End, TReadEnd::Complete) << c.Name;
      EXPECT_TRUE(LinesOf(lines) == expected) << c.Name << ", shifted by " << shift;
      EXPECT_EQ(result.Longest, std::max(10, c.Longest)) << c.Name;
    }
  }
}

TEST_F(ResultFileReaderTest, LineRulesFollowedAsTheFileGrows) {
  // The writer appends one byte at a time, and the follower reads after every byte: every line
  // end falls between two reads, a CR LF as well.
  for (const TSplitCase& c : kSplitCases) {
    const std::string path = FileWith("");
    std::ofstream writer(path, std::ios::binary | std::ios::app);
    TLineCollection lines;
    TResultFileFollower follower(lines, {});
    ASSERT_TRUE(follower.Open(path));
    for (char byte : c.Bytes) {
      writer.put(byte);
      writer.flush();
      EXPECT_TRUE(follower.ReadMore(1 << 20).CaughtUp);
    }
    EXPECT_EQ(follower.Finish(), TReadEnd::Complete) << c.Name;
    EXPECT_EQ(LinesOf(lines), c.Lines) << c.Name;
    EXPECT_EQ(follower.Longest(), c.Longest) << c.Name;
  }
}

TEST_F(ResultFileReaderTest, FinishDropsTheUnendedLineOfAStoppedWriterOnly) {
  struct TEndCase {
    const char* Bytes;
    bool KeepUnended;
    TLines Lines;
  } const kEndCases[] = {
      {"a\r\nb\r\ncut by the st", false, {"a", "b"}},
      {"a\r\nb\r\ncut by the st", true, {"a", "b", "cut by the st"}},
      {"a\r\nb\r\n", false, {"a", "b"}},
      {"a\r\nb\r", false, {"a", "b"}},
      {"no end at all", false, {}},
  };
  for (const TEndCase& c : kEndCases) {
    TLineCollection lines;
    TResultFileFollower follower(lines, {});
    ASSERT_TRUE(follower.Open(FileWith(c.Bytes)));
    EXPECT_EQ(follower.Finish(true, c.KeepUnended), TReadEnd::Complete) << c.Bytes;
    EXPECT_EQ(LinesOf(lines), c.Lines) << c.Bytes << " " << c.KeepUnended;
  }
}

TEST_F(ResultFileReaderTest, LinesAcrossBlockBoundaries) {
  // The reader's blocks are 1 MiB: put a line end, a CR LF pair and a long line on the seam.
  constexpr std::size_t kBlock = 1024 * 1024;
  for (std::size_t before : {kBlock - 1, kBlock - 2, kBlock - 100}) {
    std::string bytes;
    TLines expected;
    while (bytes.size() + 12 < before) {
      bytes += "0123456789\r\n";
      expected.emplace_back("0123456789");
    }
    const std::string head(before - bytes.size(), 'h');
    bytes += head + "\r\n" + std::string(400, 't') + "\r\nlast";
    expected.emplace_back(head);
    expected.emplace_back(std::string(255, 't'));
    expected.emplace_back("last");
    TLineCollection lines;
    ASSERT_EQ(ReadResultFile(FileWith(bytes), lines, {}).End, TReadEnd::Complete);
    EXPECT_EQ(LinesOf(lines), expected) << "seam after " << before;
  }
}

// Lines of every length up to beyond the cut, with every kind of line end, whose ends fall on
// every position of the reader's 256 KiB slices and 64-byte windows; BYTES of them or more.
struct TMixedLines {
  std::string Bytes;
  TLines Lines;
};

TMixedLines MixedLines(std::size_t bytes) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\n", "\r\r\n"};
  TMixedLines mixed;
  for (std::size_t i = 0; mixed.Bytes.size() < bytes; ++i) {
    const std::size_t length = (i * 37) % 300;
    const std::string line(length, static_cast<char>('a' + i % 26));
    std::string end = kEnds[i % 5];
    mixed.Bytes += line + end;
    mixed.Lines.push_back(length == 0 ? std::nullopt
                                      : std::optional<std::string>(line.substr(0, 255)));
    if (end == "\r\r\n") {
      mixed.Lines.emplace_back(std::nullopt);
    }
    if (end == "\r") {
      // A lone CR before a line that starts with LF would be a CR LF: the next line is text.
      mixed.Bytes += "z\n";
      mixed.Lines.emplace_back("z");
    }
  }
  return mixed;
}

TEST_F(ResultFileReaderTest, LargeFileReadOnSeveralThreadsKeepsEveryLine) {
  const TMixedLines mixed = MixedLines(5 * 1024 * 1024);
  TLineCollection lines;
  const TReadResult result = ReadResultFile(FileWith(mixed.Bytes), lines, {});
  EXPECT_EQ(result.End, TReadEnd::Complete);
  EXPECT_EQ(result.Longest, 255);
  ASSERT_EQ(lines.Count(), static_cast<int>(mixed.Lines.size()));
  EXPECT_TRUE(LinesOf(lines) == mixed.Lines);
  EXPECT_LE(lines.OverheadBytes(), static_cast<std::size_t>(lines.Count()) * 32);
}

// A file built to put chosen bytes at the seams of the reader's 256 KiB slices: filler lines up
// to a position, then the bytes under test.
class TSeamFile {
 public:
  static constexpr std::size_t kSeam = 256 * 1024;

  // Filler lines, then the start of a line, so that the next byte lands at POSITION.
  void PadTo(std::size_t position) {
    while (Bytes.size() + 12 <= position) {
      Bytes += "0123456789\r\n";
      Lines.emplace_back("0123456789");
    }
    Text(std::string(position - Bytes.size(), 'p'));
  }
  void Text(const std::string& text) {
    Bytes += text;
    Open += text;
  }
  // Ends the open line with END (one line end).
  void End(const char* end) {
    Bytes += end;
    Lines.push_back(Open.empty() ? std::nullopt : std::optional<std::string>(Open.substr(0, 255)));
    Open.clear();
  }

  std::string Bytes;
  TLines Lines;
  std::string Open;
};

TEST_F(ResultFileReaderTest, LineEndsOnTheSeamsOfSlicesReadInParallel) {
  constexpr std::size_t S = TSeamFile::kSeam;
  TSeamFile f;
  f.PadTo(S - 1);  // CR LF across a seam
  f.End("\r\n");
  f.PadTo(2 * S);  // LF alone as the first byte of a slice
  f.End("\n");
  f.PadTo(3 * S - 1);  // CR alone as the last byte, text after it
  f.End("\r");
  f.Text("after");
  f.End("\r\n");
  f.PadTo(4 * S - 300);  // a long line across a seam, cut
  f.Text(std::string(600, 'L'));
  f.End("\r\n");
  f.PadTo(5 * S - 1);  // CR LF across a seam, then an empty line
  f.End("\r\n");
  f.End("\r\n");
  f.PadTo(6 * S - 1);  // CR on one side, CR LF on the other: an empty line
  f.End("\r");
  f.End("\r\n");
  f.PadTo(7 * S + 10);  // a slice with no line end at all
  f.Text(std::string(2 * S, 'W'));
  f.End("\n");
  f.PadTo(10 * S);
  f.Text("last");  // and no line end after it
  f.Lines.emplace_back(f.Open);
  TLineCollection lines;
  const TReadResult result = ReadResultFile(FileWith(f.Bytes), lines, {});
  EXPECT_EQ(result.End, TReadEnd::Complete);
  EXPECT_EQ(result.Longest, 255);
  ASSERT_EQ(lines.Count(), static_cast<int>(f.Lines.size()));
  EXPECT_TRUE(LinesOf(lines) == f.Lines);
}

TEST_F(ResultFileReaderTest, LiveFileShowsEndedLinesAndKeepsEveryLineOverBlocks) {
  // A growing file that outgrows the first block (1 MiB) several times, read in uneven pieces.
  const TMixedLines mixed = MixedLines(3 * 1024 * 1024 + 77);
  const std::string path = FileWith("");
  std::ofstream writer(path, std::ios::binary | std::ios::app);
  TLineCollection lines;
  TResultFileFollower follower(lines, {});
  EXPECT_EQ(follower.ReadMore(100).End, TReadEnd::NotOpened);
  ASSERT_TRUE(follower.Open(path));
  writer << "first\r\nsec";
  writer.flush();
  follower.ReadMore(1 << 20);
  // The line not yet ended is not shown.
  EXPECT_EQ(LinesOf(lines), TLines{"first"});
  writer << "ond\r\n";
  writer.flush();
  follower.ReadMore(1 << 20);
  EXPECT_EQ(LinesOf(lines), (TLines{"first", "second"}));
  std::size_t at = 0;
  for (std::size_t piece = 1; at < mixed.Bytes.size(); piece = piece * 3 % 100003 + 1) {
    const std::size_t n = std::min(piece, mixed.Bytes.size() - at);
    writer.write(mixed.Bytes.data() + at, static_cast<std::streamsize>(n));
    writer.flush();
    at += n;
    // A small limit leaves the rest for the next call.
    while (!follower.ReadMore(64 * 1024).CaughtUp) {
    }
  }
  EXPECT_EQ(follower.Finish(), TReadEnd::Complete);
  TLines expected{"first", "second"};
  expected.insert(expected.end(), mixed.Lines.begin(), mixed.Lines.end());
  EXPECT_TRUE(LinesOf(lines) == expected);
  EXPECT_EQ(follower.BytesRead(), mixed.Bytes.size() + 15);
  EXPECT_LE(lines.OverheadBytes(), static_cast<std::size_t>(lines.Count()) * 32);
}

TEST_F(ResultFileReaderTest, LiveBacklogReadOnSeveralThreadsKeepsEveryLine) {
  // The writer runs far ahead: megabytes wait at each call, which go to the reader threads,
  // with a line left open across the seam from the single-thread part and a block that ends up
  // larger than the file (its tail given back at the end).
  const TMixedLines mixed = MixedLines(13 * 1024 * 1024 + 5);
  const std::string path = FileWith("");
  std::ofstream writer(path, std::ios::binary | std::ios::app);
  TLineCollection lines;
  TResultFileFollower follower(lines, {});
  ASSERT_TRUE(follower.Open(path));
  writer << "first\r\nsec";
  writer.flush();
  follower.ReadMore(1 << 20);
  writer << "ond\r";
  std::size_t at = 0;
  for (std::size_t piece : {std::size_t{1}, std::size_t{3} << 20, std::size_t{7} << 20}) {
    const std::size_t n = std::min(piece, mixed.Bytes.size() - at);
    writer.write(mixed.Bytes.data() + at, static_cast<std::streamsize>(n));
    writer.flush();
    at += n;
    while (!follower.ReadMore(4 << 20).CaughtUp) {
    }
  }
  writer.write(mixed.Bytes.data() + at, static_cast<std::streamsize>(mixed.Bytes.size() - at));
  writer << "last without an end";
  writer.flush();
  EXPECT_EQ(follower.Finish(/*compact=*/false), TReadEnd::Complete);
  TLines expected{"first", "second"};
  expected.insert(expected.end(), mixed.Lines.begin(), mixed.Lines.end());
  expected.emplace_back("last without an end");
  EXPECT_TRUE(LinesOf(lines) == expected);
  lines.Compact();
  EXPECT_TRUE(LinesOf(lines) == expected);
  EXPECT_EQ(follower.Longest(), 255);
  EXPECT_LE(lines.OverheadBytes(), static_cast<std::size_t>(lines.Count()) * 32);
}

TEST_F(ResultFileReaderTest, PipeOfUnknownSizeOutgrowsItsFirstBlock) {
  // A pipe has no size to go by: its first block (1 MiB) fills, and the line then unfinished
  // moves to a larger block.
  const TMixedLines mixed = MixedLines(3 * 1024 * 1024 + 77);
  const std::string path = Dir / "fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(path, std::ios::binary) << mixed.Bytes; });
  TLineCollection lines;
  const TReadResult result = ReadResultFile(path, lines, {});
  writer.join();
  EXPECT_EQ(result.End, TReadEnd::Complete);
  EXPECT_TRUE(LinesOf(lines) == mixed.Lines);
}

// The peak of the resident memory, in KiB, since the last ResetPeakMemory; -1 where the system
// does not tell.
long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}

bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

// 320 MiB of NULs (more than the largest block the reader takes) is one line without an end: it
// keeps its first 255 bytes, and the reading never holds more than a bounded piece of it.
TEST_F(ResultFileReaderTest, EndlessLineIsReadInBoundedPieces) {
  const std::string path = Dir / "zeros";
  { std::ofstream(path, std::ios::binary); }
  std::filesystem::resize_file(path, std::uintmax_t{320} << 20);
  if (!ResetPeakMemory() || PeakMemoryKiB() < 0) {
    GTEST_SKIP() << "the system does not tell the peak of the resident memory";
  }
  const long before = PeakMemoryKiB();
  TLineCollection lines;
  const TReadResult result = ReadResultFile(path, lines, {});
  const long grown = PeakMemoryKiB() - before;
  EXPECT_EQ(result.End, TReadEnd::Complete);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.LineAt(0), std::string(255, '\0'));
  EXPECT_LT(grown, 64 * 1024) << "KiB";
}

// Read the sequential way (a pipe), a line of megabytes keeps its first 255 bytes while the
// rest of it is read over in place; the lines around it, tabs and CR LF included, are whole.
TEST_F(ResultFileReaderTest, LongLineReadOverKeepsItsStartAndTheLinesAround) {
  std::string middle = "\t" + std::string(300, 'y');
  middle += std::string(3 * 1024 * 1024, 'x');
  const std::string bytes = "a\r\n" + middle + "\r\nb\tc\r\n" + middle + "\r";
  const std::string path = Dir / "long-fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(path, std::ios::binary) << bytes; });
  TLineCollection lines;
  const TReadResult result = ReadResultFile(path, lines, {});
  writer.join();
  EXPECT_EQ(result.End, TReadEnd::Complete);
  const TLines expected = {"a", middle.substr(0, 255), "b\tc", middle.substr(0, 255)};
  EXPECT_TRUE(LinesOf(lines) == expected);
  EXPECT_EQ(result.Longest, 8 + 254);
}

TEST_F(ResultFileReaderTest, MissingFileIsNotOpened) {
  TLineCollection lines;
  EXPECT_EQ(ReadResultFile(Dir.Path() + "/none", lines, {}).End, TReadEnd::NotOpened);
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(ResultFileReaderTest, LowMemoryStopsTheReading) {
  // Three reads of a slice each: memory runs low when the item array would grow for the second.
  std::string bytes;
  for (int i = 0; i < 50000; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  int asked = 0;
  TLineCollection lines;
  const TReadResult result =
      ReadResultFile(FileWith(bytes), lines, [&asked] { return ++asked > 2; });
  EXPECT_EQ(result.End, TReadEnd::OutOfMemory);
  EXPECT_GT(lines.Count(), 0);
  EXPECT_LT(lines.Count(), 50000);
  EXPECT_EQ(lines.LineAt(0), "line 0");
}

TEST(LineCollectionTest, OverheadStaysSmallPerLine) {
  TLineCollection lines;
  constexpr int kLines = 100000;
  for (int i = 0; i < kLines; ++i) {
    ASSERT_TRUE(lines.AppendLine(i % 10 == 0 ? "" : "some result line of moderate length"));
  }
  lines.Compact();
  EXPECT_EQ(lines.Count(), kLines);
  EXPECT_LE(lines.OverheadBytes(), static_cast<std::size_t>(kLines) * 32);
  EXPECT_EQ(lines.At(0), nullptr);
  EXPECT_EQ(lines.LineAt(1), "some result line of moderate length");
}

}  // namespace
