/*
 * Checks the value types and helpers that views are built on: rectangles, key codes, command sets,
 * palettes and formatted text. The tests call them directly, with no view, screen or event loop.
 * Those for rectangles and command sets change one object step by step, so the order of their
 * lines matters and later expectations rest on earlier ones.
 */
#include <gtest/gtest.h>

#include "framework/core/command_set.h"
#include "framework/core/commands.h"
#include "framework/core/format.h"
#include "framework/core/keys.h"
#include "framework/core/palette.h"
#include "framework/core/rect.h"

namespace {

TEST(Rect, GrowIntersectUnionMove) {
  TRect r(0, 0, 10, 5);
  // A negative amount shrinks: each side moves in by one.
  r.Grow(-1, -1);
  EXPECT_EQ(r, TRect(1, 1, 9, 4));
  r.Intersect(TRect(5, 2, 20, 20));
  EXPECT_EQ(r, TRect(5, 2, 9, 4));
  r.Intersect(TRect(30, 30, 40, 40));
  EXPECT_TRUE(r.Empty());
  TRect u(0, 0, 2, 2);
  u.Union(TRect(5, 5, 6, 7));
  EXPECT_EQ(u, TRect(0, 0, 6, 7));
  u.Move(1, -1);
  EXPECT_EQ(u, TRect(1, -1, 7, 6));
  EXPECT_TRUE(u.Contains({1, -1}));
  // The right edge is outside: columns 1 to 6 belong to the rectangle, 7 does not.
  EXPECT_FALSE(u.Contains({7, 0}));
}

TEST(Keys, AltCodesRoundTrip) {
  struct Case {
    char Ch;
    uint16_t Code;
  };
  const Case cases[] = {{'x', kbAltX}, {'I', kbAltI}, {'0', kbAlt0}, {'1', kbAlt1},
                        {'9', kbAlt9}, {'a', kbAltA}, {'z', kbAltZ}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetAltCode(c.Ch), c.Code) << c.Ch;
    // Both cases of a letter share one Alt code, so the way back gives the capital.
    EXPECT_EQ(GetAltChar(c.Code), static_cast<char>(std::toupper(c.Ch))) << c.Ch;
  }
  EXPECT_EQ(GetAltCode('!'), kbNoKey);
  EXPECT_EQ(GetAltChar(kbF1), 0);
  EXPECT_EQ(GetAltChar(kbEnter), 0);
}

TEST(Keys, PlainCharactersAndWordStarKeys) {
  // The low byte is the character and the high byte the key, so "a" and "A" differ only in the low
  // one.
  EXPECT_EQ(KeyCodeOf('a'), 0x1E61);
  EXPECT_EQ(KeyCodeOf('A'), 0x1E41);
  EXPECT_EQ(KeyCodeOf(' '), 0x3920);
  EXPECT_EQ(CtrlToArrow(kbCtrlS), kbLeft);
  EXPECT_EQ(CtrlToArrow(kbCtrlC), kbPgDn);
  // A key without an arrow meaning comes back unchanged.
  EXPECT_EQ(CtrlToArrow(kbAltS), kbAltS);
}

TEST(CommandSet, EnableDisableAndCompare) {
  TCommandSet s;
  EXPECT_TRUE(s.IsEmpty());
  s.EnableAll();
  s -= cmTile;
  // A number far above 255 checks that the set covers more than a byte's range.
  s.DisableCmd(20032);
  EXPECT_FALSE(s.Has(cmTile));
  EXPECT_FALSE(s.Has(20032));
  EXPECT_TRUE(s.Has(cmCascade));
  TCommandSet t = s;
  t += cmTile;
  EXPECT_FALSE(s == t);
  t -= cmTile;
  EXPECT_TRUE(s == t);
}

TEST(Palette, OneBasedEntries) {
  TPalette p("\x01\x02\x03", 3);
  EXPECT_EQ(p.Size(), 3u);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(p[3], 3);
  // Entry 0 and entries past the end read as 0.
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[4], 0);
}

TEST(FormatStr, Fields) {
  std::string name = "RESULT.LST";
  EXPECT_EQ(FormatStr("Could not create %s !", {name}), "Could not create RESULT.LST !");
  // The sign counts towards the width: -42 in five places is "-0042".
  EXPECT_EQ(FormatStr("%5d|%-5d|%05d", {42, 42, -42}), "   42|42   |-0042");
  EXPECT_EQ(FormatStr("%x %X %c %%", {255, 255, 'A'}), "ff FF A %");
  EXPECT_EQ(FormatStr("%-6s|", {"ab"}), "ab    |");
  // Missing or mismatched arguments leave the field standing.
  EXPECT_EQ(FormatStr("%d and %s", {7}), "7 and %s");
  EXPECT_EQ(FormatStr("%d", {"text"}), "%d");
  EXPECT_EQ(FormatStr("50%", {}), "50%");
}

// Format texts come from stored resources: a width of any number of digits stays a line's width.
TEST(FormatStr, WidthBeyondALineIsCut) {
  // The width is held to 255, so one character gets 254 blanks. The second width is 2^32 + 1,
  // which would shrink to 1 if it wrapped in 32 bits.
  EXPECT_EQ(FormatStr("%99999999999999999999d", {7}), std::string(254, ' ') + "7");
  EXPECT_EQ(FormatStr("%-4294967297s|", {"a"}), "a" + std::string(254, ' ') + "|");
}

}  // namespace
