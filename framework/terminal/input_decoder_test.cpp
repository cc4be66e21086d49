// Terminal bytes in, framework keys and mouse reports out.
#include "framework/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/keys.h"

namespace {

std::vector<TInputItem> DecodeAll(std::string_view bytes) {
  TInputDecoder decoder;
  decoder.Feed(bytes);
  std::vector<TInputItem> items;
  TInputItem item;
  while (decoder.Next(item, true)) {
    items.push_back(item);
  }
  return items;
}

struct TKeyCase {
  const char* Bytes;
  uint16_t KeyCode;
  uint16_t State;    // one of these bits must be set in ControlKeyState
  const char* Text;  // expected UTF-8 text
};

const TKeyCase kKeys[] = {
    {"\x1b", kbEsc, 0, ""},
    {"\r", kbEnter, 0, ""},
    {"\n", kbCtrlEnter, 0, ""},
    {"\t", kbTab, 0, ""},
    {"\x1b[Z", kbShiftTab, kbShift, ""},
    {"\x7f", kbBack, 0, ""},
    {"\x08", kbBack, 0, ""},
    {"\x1b[3~", kbDel, 0, ""},
    {"\x1b[2~", kbIns, 0, ""},
    {"\x1b[A", kbUp, 0, ""},
    {"\x1b[B", kbDown, 0, ""},
    {"\x1b[C", kbRight, 0, ""},
    {"\x1b[D", kbLeft, 0, ""},
    {"\x1bOA", kbUp, 0, ""},
    {"\x1bOD", kbLeft, 0, ""},
    {"\x1b[H", kbHome, 0, ""},
    {"\x1b[F", kbEnd, 0, ""},
    {"\x1b[1~", kbHome, 0, ""},
    {"\x1b[4~", kbEnd, 0, ""},
    {"\x1b[7~", kbHome, 0, ""},
    {"\x1b[8~", kbEnd, 0, ""},
    {"\x1bOH", kbHome, 0, ""},
    {"\x1bOF", kbEnd, 0, ""},
    {"\x1b[5~", kbPgUp, 0, ""},
    {"\x1b[6~", kbPgDn, 0, ""},
    {"\x1bOP", kbF1, 0, ""},
    {"\x1bOQ", kbF2, 0, ""},
    {"\x1bOR", kbF3, 0, ""},
    {"\x1bOS", kbF4, 0, ""},
    {"\x1b[11~", kbF1, 0, ""},
    {"\x1b[[A", kbF1, 0, ""},
    {"\x1b[[E", kbF5, 0, ""},
    {"\x1b[15~", kbF5, 0, ""},
    {"\x1b[17~", kbF6, 0, ""},
    {"\x1b[18~", kbF7, 0, ""},
    {"\x1b[19~", kbF8, 0, ""},
    {"\x1b[20~", kbF9, 0, ""},
    {"\x1b[21~", kbF10, 0, ""},
    {"\x1b[23~", kbF11, 0, ""},
    {"\x1b[24~", kbF12, 0, ""},
    {"\x1b[1;2P", kbShiftF1, kbShift, ""},
    {"\x1bO2P", kbShiftF1, kbShift, ""},
    {"\x1b[17;2~", kbShiftF6, kbShift, ""},
    {"\x1b[15;5~", kbCtrlF5, kbCtrlShift, ""},
    {"\x1b[11^", kbCtrlF1, kbCtrlShift, ""},
    {"\x1b[1;3P", kbAltF1, kbAltShift, ""},
    {"\x1b[1;3R", kbAltF3, kbAltShift, ""},
    {"\x1b[1;9R", kbAltF3, kbAltShift, ""},
    {"\x1b\x1bOR", kbAltF3, kbAltShift, ""},
    {"\x1b[1;5C", kbCtrlRight, kbCtrlShift, ""},
    {"\x1b[1;5D", kbCtrlLeft, kbCtrlShift, ""},
    {"\x1b[1;5H", kbCtrlHome, kbCtrlShift, ""},
    {"\x1b[6;5~", kbCtrlPgDn, kbCtrlShift, ""},
    {"\x1b[1;2C", kbRight, kbShift, ""},
    {"\x1b[2;2~", kbShiftIns, kbShift, ""},
    {"\x1b[3;5~", kbCtrlDel, kbCtrlShift, ""},
    {"\x1b[3;2~", kbShiftDel, kbShift, ""},
    {"\x1b\x1b[A", 0x9800, kbAltShift, ""},
    {"\x1b"
     "0",
     kbAlt0, kbAltShift, ""},
    {"\x1bx", kbAltX, kbAltShift, ""},
    {"\x1bX", kbAltX, kbAltShift, ""},
    {"\x1bi", kbAltI, kbAltShift, ""},
    {"\x1b"
     "a",
     kbAltA, kbAltShift, ""},
    {"\x1bz", kbAltZ, kbAltShift, ""},
    {"\x1b[", 0x1A5B, kbAltShift, "["},
    {"\x1bO", kbAltO, kbAltShift, ""},
    {"\x1b\x7f", kbAltBack, kbAltShift, ""},
    {"\x01", kbCtrlA, 0, ""},
    {"\x03", kbCtrlC, 0, ""},
    {"\x13", kbCtrlS, 0, ""},
    {"\x19", kbCtrlY, 0, ""},
    {"a", 0x1E61, 0, "a"},
    {"A", 0x1E41, kbShift, "A"},
    {"1", 0x0231, 0, "1"},
    {" ", 0x3920, 0, " "},
    {"~", 0x297E, 0, "~"},
    {"\xc3\xa9", kbUnicodeChar, 0, "\xc3\xa9"},
    {"\xe4\xb8\xad", kbUnicodeChar, 0, "\xe4\xb8\xad"},
    {"\xf0\x9f\x98\x80", kbUnicodeChar, 0, "\xf0\x9f\x98\x80"},
    {"\x1b\xc3\xa9", kbUnicodeChar, kbAltShift, "\xc3\xa9"},
    {"\x1bOM", kbEnter, 0, ""},
    {"\x1bOm", kbGrayMinus, 0, "-"},
};

TEST(InputDecoderTest, KeysOfTheTable) {
  for (const TKeyCase& c : kKeys) {
    std::vector<TInputItem> items = DecodeAll(c.Bytes);
    ASSERT_EQ(items.size(), 1u) << testing::PrintToString(c.Bytes);
    const TKeyDownEvent& key = items[0].KeyDown;
    EXPECT_EQ(items[0].Kind, TInputKind::Key);
    EXPECT_EQ(key.KeyCode, c.KeyCode)
        << testing::PrintToString(c.Bytes) << std::hex << " got " << key.KeyCode;
    if (c.State != 0) {
      EXPECT_NE(key.ControlKeyState & c.State, 0) << testing::PrintToString(c.Bytes);
    }
    EXPECT_EQ(std::string(key.Text, key.TextLength), c.Text) << testing::PrintToString(c.Bytes);
  }
}

TEST(InputDecoderTest, EscapeWaitsForTheDelayBeforeItIsTheEscKey) {
  TInputDecoder decoder;
  TInputItem item;
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next(item));
  EXPECT_TRUE(decoder.Pending());
  // The rest of the sequence came in a later read.
  decoder.Feed("[1;5");
  EXPECT_FALSE(decoder.Next(item));
  decoder.Feed("~x");
  ASSERT_TRUE(decoder.Next(item));
  EXPECT_EQ(item.KeyDown.KeyCode, kbCtrlHome);
  ASSERT_TRUE(decoder.Next(item));
  EXPECT_EQ(item.KeyDown.KeyCode, KeyCodeOf('x'));
  // A UTF-8 character split over two reads.
  decoder.Feed("\xe4\xb8");
  EXPECT_FALSE(decoder.Next(item));
  decoder.Feed("\xad");
  ASSERT_TRUE(decoder.Next(item));
  EXPECT_STREQ(item.KeyDown.Text, "\xe4\xb8\xad");
  // Nothing came after ESC in time.
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next(item));
  ASSERT_TRUE(decoder.Next(item, true));
  EXPECT_EQ(item.KeyDown.KeyCode, kbEsc);
  EXPECT_FALSE(decoder.Pending());
}

TEST(InputDecoderTest, RepliesAndBrokenBytesAreNoKeys) {
  const std::string kNoKeys[] = {
      "\x1b[I",            // focus in
      "\x1b[12;40R\x1b[",  // a cursor position report is no F3, whatever its numbers
      "\x1b[?1;2c",        // device attributes
      "\x1b[200~",         // bracketed paste start
      "\xff\xfe\x80",      // bytes that start no UTF-8 character
      "\xc0\xaf",          // overlong "/"
      "\xed\xa0\x80",      // a surrogate
      "\xc2\x9b",          // C1 CSI as UTF-8
      "\x9b",              // raw C1 CSI
      "\x1b[" + std::string(200, '1'),
  };
  for (const std::string& bytes : kNoKeys) {
    std::vector<TInputItem> items = DecodeAll(bytes);
    for (const TInputItem& item : items) {
      // Only the trailing "ESC [" of the second case may stand as the Alt-[ key.
      EXPECT_EQ(item.KeyDown.KeyCode, 0x1A5B) << testing::PrintToString(bytes);
    }
  }
  // Esc pressed twice is two Esc keys.
  EXPECT_EQ(DecodeAll("\x1b\x1b").size(), 2u);
  // A broken sequence does not swallow the key that follows it.
  std::vector<TInputItem> items = DecodeAll("\x1b[1\x01");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].KeyDown.KeyCode, kbCtrlA);
}

struct TMouseCase {
  const char* Bytes;
  TMouseReport::TAction Action;
  TPoint Where;
  uint8_t Button;
  int Wheel;
  uint16_t State;
};

const TMouseCase kMouse[] = {
    {"\x1b[<0;10;5M", TMouseReport::Press, {9, 4}, mbLeftButton, 0, 0},
    {"\x1b[<0;10;5m", TMouseReport::Release, {9, 4}, mbLeftButton, 0, 0},
    {"\x1b[<2;1;1M", TMouseReport::Press, {0, 0}, mbRightButton, 0, 0},
    {"\x1b[<1;300;100M", TMouseReport::Press, {299, 99}, mbMiddleButton, 0, 0},
    {"\x1b[<32;3;4M", TMouseReport::Move, {2, 3}, mbLeftButton, 0, 0},
    {"\x1b[<35;3;4M", TMouseReport::Move, {2, 3}, 0, 0, 0},
    {"\x1b[<64;5;5M", TMouseReport::Wheel, {4, 4}, 0, -1, 0},
    {"\x1b[<65;5;5M", TMouseReport::Wheel, {4, 4}, 0, 1, 0},
    {"\x1b[<4;2;2M", TMouseReport::Press, {1, 1}, mbLeftButton, 0, kbShift},
    {"\x1b[<16;2;2M", TMouseReport::Press, {1, 1}, mbLeftButton, 0, kbCtrlShift},
    {"\x1b[<8;2;2M", TMouseReport::Press, {1, 1}, mbLeftButton, 0, kbAltShift},
    {"\x1b[M !!", TMouseReport::Press, {0, 0}, mbLeftButton, 0, 0},
    {"\x1b[M#!!", TMouseReport::Release, {0, 0}, 0, 0, 0},
};

TEST(InputDecoderTest, MouseReports) {
  for (const TMouseCase& c : kMouse) {
    std::vector<TInputItem> items = DecodeAll(c.Bytes);
    ASSERT_EQ(items.size(), 1u) << testing::PrintToString(c.Bytes);
    ASSERT_EQ(items[0].Kind, TInputKind::Mouse) << testing::PrintToString(c.Bytes);
    const TMouseReport& m = items[0].Mouse;
    EXPECT_EQ(m.Action, c.Action) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(m.Where, c.Where) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(m.Button, c.Button) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(m.WheelDelta, c.Wheel) << testing::PrintToString(c.Bytes);
    if (c.State != 0) {
      EXPECT_NE(m.ControlKeyState & c.State, 0) << testing::PrintToString(c.Bytes);
    }
  }
}

}  // namespace
