// The output path: what reaches the terminal is only the changed cells, as visible text.
#include "framework/terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/draw_buffer.h"

namespace {

// True when TEXT holds a byte that a terminal would act on: C0 controls, DEL, a raw C1 byte
// or a C1 control encoded as UTF-8 (C2 80..C2 9F).
bool HasControlBytes(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      return true;
    }
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      return true;
    }
    // A byte 80h..9Fh that is not a continuation inside a multi-byte character.
    if (b >= 0x80 && b <= 0x9F && (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80)) {
      return true;
    }
  }
  return false;
}

std::string AllRunText(const std::vector<TOutputRun>& runs) {
  std::string all;
  for (const TOutputRun& run : runs) {
    all += run.Text;
  }
  return all;
}

struct TDangerCase {
  const char* Name;
  std::string Text;
};

const TDangerCase kDangerous[] = {
    {"clear screen", "\x1b[2J"},
    {"title OSC ending in BEL", "\x1b]0;owned\x07"},
    {"clipboard OSC 52", "\x1b]52;c;ZWNobyBoaQ==\x1b\\"},
    {"lone CR", "abc\rdef"},
    {"backspace", "abc\b\b"},
    {"tab", "a\tb"},
    {"NUL", std::string("a\0b", 3)},
    {"raw C1 CSI",
     "\x9b"
     "2J"},
    {"C1 CSI as UTF-8",
     "\xc2\x9b"
     "2J"},
    {"line ending in ESC", "last\x1b"},
    {"line beginning [2J", "[2J next"},
    {"DEL", "a\x7f"},
    {"BEL", "\x07\x07"},
};

TEST(ScreenDiffTest, DangerousTextDrawnByViewsReachesTheTerminalAsGlyphs) {
  for (const TDangerCase& c : kDangerous) {
    TScreenBuffer frame(40, 2);
    TDrawBuffer line(40);
    line.MoveStr(0, c.Text, 0x07);
    for (int x = 0; x < 40; ++x) {
      frame.At(x, 0) = line[x];
    }
    TScreenDiff diff;
    std::vector<TOutputRun> runs = diff.Update(frame);
    EXPECT_FALSE(HasControlBytes(AllRunText(runs))) << c.Name;
  }
}

TEST(ScreenDiffTest, ControlCharactersPutRawIntoCellsAreStillReplaced) {
  for (const TDangerCase& c : kDangerous) {
    TScreenBuffer frame(40, 1);
    // Byte by byte, as a careless view might store them, bypassing the draw buffer's decoding.
    for (std::size_t i = 0; i < c.Text.size() && i < 40; ++i) {
      frame.At(static_cast<int>(i), 0).Ch = static_cast<unsigned char>(c.Text[i]);
    }
    TScreenDiff diff;
    std::string sent = AllRunText(diff.Update(frame));
    EXPECT_FALSE(HasControlBytes(sent)) << c.Name;
    EXPECT_EQ(diff.Shown().RowText(0), sent) << c.Name;
  }
}

TEST(ScreenDiffTest, EscapeShowsAsItsGlyphAndALineEndingInEscCannotJoinTheNext) {
  TScreenBuffer frame(8, 2);
  TDrawBuffer first(8);
  first.MoveStr(0, "ab\x1b", 0x07);
  TDrawBuffer second(8);
  second.MoveStr(0, "[2J", 0x07);
  for (int x = 0; x < 8; ++x) {
    frame.At(x, 0) = first[x];
    frame.At(x, 1) = second[x];
  }
  TScreenDiff diff;
  std::vector<TOutputRun> runs = diff.Update(frame);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, "ab\u2190     ");
  EXPECT_EQ(runs[1].Text, "[2J     ");
  EXPECT_EQ(runs[1].Y, 1);
}

TEST(ScreenDiffTest, OnlyChangedCellsAreSentInRunsOfOneAttribute) {
  TScreenBuffer frame(10, 3);
  TScreenDiff diff;
  EXPECT_EQ(diff.Update(frame).size(), 3u);
  EXPECT_EQ(diff.ChangedCells(), 30);

  EXPECT_TRUE(diff.Update(frame).empty());
  EXPECT_EQ(diff.ChangedCells(), 0);

  frame.At(2, 1) = {U'x', 0x07, cpSingle};
  frame.At(3, 1) = {U'y', 0x1F, cpSingle};
  frame.At(7, 1) = {U'z', 0x1F, cpSingle};
  std::vector<TOutputRun> runs = diff.Update(frame);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(diff.ChangedCells(), 3);
  EXPECT_EQ(runs[0].X, 2);
  EXPECT_EQ(runs[0].Text, "x");
  EXPECT_EQ(runs[1].X, 3);
  EXPECT_EQ(runs[1].Attr, 0x1F);
  EXPECT_EQ(runs[2].X, 7);

  diff.Invalidate();
  diff.Update(frame);
  EXPECT_EQ(diff.ChangedCells(), 30);
}

TEST(ScreenDiffTest, WideCharactersStayWholeAndLoneHalvesBecomeBlanks) {
  TScreenBuffer frame(6, 1);
  frame.At(0, 0) = {U'\u4E2D', 0x07, cpWideLeft};
  frame.At(1, 0) = {U'?', 0x07, cpWideRight};
  frame.At(2, 0) = {U'x', 0x07, cpWideRight};      // right half with no left half
  frame.At(3, 0) = {U'\u4E2D', 0x07, cpSingle};    // wide character in one cell
  frame.At(5, 0) = {U'\u4E2D', 0x07, cpWideLeft};  // no room for its right half
  TScreenDiff diff;
  std::vector<TOutputRun> runs = diff.Update(frame);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Text, "\u4E2D    ");
  EXPECT_EQ(runs[0].Cells, 6);

  // Changing the garbage in a right half changes nothing that is shown.
  frame.At(1, 0).Ch = U'!';
  EXPECT_TRUE(diff.Update(frame).empty());

  // A change of the wide character resends both halves as one unit.
  frame.At(0, 0).Ch = U'\u6587';
  runs = diff.Update(frame);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].X, 0);
  EXPECT_EQ(runs[0].Cells, 2);
}

TEST(ScreenDiffTest, ZeroWidthMarksStandOnABlankSoEachCellStaysOneColumn) {
  TScreenBuffer frame(3, 1);
  frame.At(0, 0).Ch = U'\u0301';  // combining acute accent
  frame.At(1, 0).Ch = U'\u200B';  // zero width space
  frame.At(2, 0).Ch = 0xD800;     // a lone surrogate
  TScreenDiff diff;
  std::vector<TOutputRun> runs = diff.Update(frame);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Text, " \u0301 \u200B\uFFFD");
}

}  // namespace
