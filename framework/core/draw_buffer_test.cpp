/*
 * Exercises TDrawBuffer's text and character writes against exact cells. Each test first fills the
 * whole row with MoveChar, so cells that the call under test leaves alone are recognisable
 * afterwards.
 */
#include "framework/core/draw_buffer.h"

#include <gtest/gtest.h>

#include "framework/core/screen_buffer.h"

namespace {

std::string Row(const TDrawBuffer& b, int width) {
  TScreenBuffer s(width, 1);
  // Both widths bound the copy; columns past the buffer's end stay default blanks.
  for (int x = 0; x < width && x < b.Width(); ++x) {
    s.At(x, 0) = b[x];
  }
  return s.RowText(0);
}

TEST(DrawBuffer, MoveCStrSwitchesAttributesAtTildes) {
  TDrawBuffer b(10);
  b.MoveChar(0, U' ', 0x07, 10);
  int used = b.MoveCStr(1, "~F~ile", 0x4F07);
  EXPECT_EQ(used, 4);
  EXPECT_EQ(Row(b, 10), " File     ");
  EXPECT_EQ(b[1].Attr, 0x4F);
  EXPECT_EQ(b[2].Attr, 0x07);
  EXPECT_EQ(CStrLen("~F~ile"), 4);
}

TEST(DrawBuffer, MoveStrStopsAtMaxWidthAndBlanksAHalfWideChar) {
  TDrawBuffer b(6);
  b.MoveChar(0, U'.', 0x07, 6);
  // "ab" and the first wide character use four cells; the second would need columns 4 and 5, but
  // only column 4 is within the limit.
  EXPECT_EQ(b.MoveStr(0, "ab\u4E2D\u4E2D", 0x07, 5), 5);
  EXPECT_EQ(b[2].Part, cpWideLeft);
  EXPECT_EQ(b[3].Part, cpWideRight);
  EXPECT_EQ(b[4].Ch, U' ');
  EXPECT_EQ(b[4].Part, cpSingle);
  EXPECT_EQ(b[5].Ch, U'.');
}

TEST(DrawBuffer, MoveCharWithZeroKeepsTheOtherHalf) {
  TDrawBuffer b(3);
  b.MoveChar(0, U'x', 0x07, 3);
  b.MoveChar(0, 0, 0x70, 2);
  EXPECT_EQ(b[0].Ch, U'x');
  EXPECT_EQ(b[0].Attr, 0x70);
  EXPECT_EQ(b[2].Attr, 0x07);
  b.MoveChar(0, U'\x1b', 0, 1);
  EXPECT_EQ(b[0].Ch, U'\u2190');
}

}  // namespace
