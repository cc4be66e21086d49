// Terminal bytes in, framework keys and mouse reports out.
#include "framework/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/keys.h"
#include "framework/terminal/key_table.h"

namespace {

// Decodes BYTES as one read on a fresh decoder, with the flush on from the first call. With no
// read boundary recorded, ESC and a letter here always come out as Alt, and a lone ESC resolves at
// once instead of staying pending. Splits over reads need KeysOfReads.
std::vector<TInputItem> DecodeAll(std::string_view bytes) {
  TInputDecoder decoder;
  decoder.Feed(bytes);
  std::vector<TInputItem> items;
  TInputItem item;
  // One item is reused for all calls, and the decoder's key paths fill only Kind and KeyDown. A
  // caller must look at Kind before it trusts Mouse.
  while (decoder.Next(item, true)) {
    items.push_back(item);
  }
  return items;
}

struct TKeyCase {
  // Becomes a string_view by way of its terminating zero, so a case cannot contain a zero byte.
  const char* Bytes;
  uint16_t KeyCode;
  // With 0 the modifiers are not compared at all.
  uint16_t State;    // one of these bits must be set in ControlKeyState
  const char* Text;  // expected UTF-8 text
};

// A hex escape takes in every hex digit after it, so ESC before "0" or "a" is written as two
// adjacent literals; "\x1ba" in one piece would be a single, different escape. Letters such as x,
// O or z are no hex digits and need no split. Each row gets its own decoder, so the order of rows
// does not matter.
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
    // Exactly one item shows that the sequence was taken whole: had the decoder given up on "ESC [
    // A" halfway, its tail would have come out as further keys. The ASSERT also guards items[0],
    // and a failure here ends the test without trying the later rows.
    ASSERT_EQ(items.size(), 1u) << testing::PrintToString(c.Bytes);
    const TKeyDownEvent& key = items[0].KeyDown;
    EXPECT_EQ(items[0].Kind, TInputKind::Key);
    EXPECT_EQ(key.KeyCode, c.KeyCode)
        << testing::PrintToString(c.Bytes) << std::hex << " got " << key.KeyCode;
    if (c.State != 0) {
      // One common bit is enough, so modifiers beyond those in State do not fail the row.
      EXPECT_NE(key.ControlKeyState & c.State, 0) << testing::PrintToString(c.Bytes);
    }
    // The string is built from TextLength, so a wrong length fails as well as wrong bytes; keys
    // without text must report length 0.
    EXPECT_EQ(std::string(key.Text, key.TextLength), c.Text) << testing::PrintToString(c.Bytes);
  }
}

// One decoder lives through the whole test, so each step starts from what the step before left in
// the buffer.
TEST(InputDecoderTest, EscapeWaitsForTheDelayBeforeItIsTheEscKey) {
  TInputDecoder decoder;
  TInputItem item;
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next(item));
  EXPECT_TRUE(decoder.Pending());
  // The rest of the sequence came in a later read.
  decoder.Feed("[1;5");
  // The read boundary right after ESC does not make it the Esc key here: ParseEscape looks at "["
  // before it asks ReadEndsAt, so a key sequence torn after its ESC is still joined.
  EXPECT_FALSE(decoder.Next(item));
  decoder.Feed("~x");
  // The buffer now holds "ESC [ 1 ; 5 ~ x". This call takes the first six bytes and must leave the
  // x for the next one.
  ASSERT_TRUE(decoder.Next(item));
  EXPECT_EQ(item.KeyDown.KeyCode, kbCtrlHome);
  ASSERT_TRUE(decoder.Next(item));
  EXPECT_EQ(item.KeyDown.KeyCode, KeyCodeOf('x'));
  // A UTF-8 character split over two reads.
  decoder.Feed("\xe4\xb8");
  // E4 announces three bytes and B8 is a valid continuation, so ParseChar waits. A second byte
  // outside 80 to BF would have made it skip the lead at once.
  EXPECT_FALSE(decoder.Next(item));
  decoder.Feed("\xad");
  ASSERT_TRUE(decoder.Next(item));
  // Unlike the comparison by TextLength above, this one needs Text to end in a zero byte.
  EXPECT_STREQ(item.KeyDown.Text, "\xe4\xb8\xad");
  // Nothing came after ESC in time.
  decoder.Feed("\x1b");
  // Without the flush the decoder cannot tell Esc from the start of a sequence; the same bytes
  // asked for again with the flush give the key.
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
    // The flush matters for the unfinished cases: it makes the decoder drop a cut-off sequence
    // where it would otherwise wait for more.
    std::vector<TInputItem> items = DecodeAll(bytes);
    // No items at all passes, which is the expected outcome for all but the second case.
    for (const TInputItem& item : items) {
      // Only the trailing "ESC [" of the second case may stand as the Alt-[ key.
      EXPECT_EQ(item.KeyDown.KeyCode, 0x1A5B) << testing::PrintToString(bytes);
    }
  }
  // Esc pressed twice is two Esc keys.
  EXPECT_EQ(DecodeAll("\x1b\x1b").size(), 2u);
  // A broken sequence does not swallow the key that follows it.
  std::vector<TInputItem> items = DecodeAll("\x1b[1\x01");
  // The control byte cannot belong to the sequence, so "ESC [ 1" has to be dropped without it. Two
  // items or none would mean that too little or too much was skipped.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].KeyDown.KeyCode, kbCtrlA);
}

// Input that comes in several reads: each read is fed and decoded (without the flush) before
// the next, then the rest is flushed as after the escape delay. The keys that come out, with
// the Alt bit marked as "+alt".
std::vector<std::string> KeysOfReads(const std::vector<std::string>& reads) {
  TInputDecoder decoder;
  std::vector<std::string> keys;
  TInputItem item;
  // Names an item by KeyDown alone without looking at Kind, so the reads given to KeysOfReads must
  // hold no mouse reports.
  auto take = [&](bool flush) {
    while (decoder.Next(item, flush)) {
      std::string name = testing::PrintToString(item.KeyDown.KeyCode);
      // Only Alt is marked; Shift and Ctrl show just as far as they change the key code.
      // Alt-Shift-P therefore reads as kbAltP with "+alt".
      if ((item.KeyDown.ControlKeyState & kbAltShift) != 0) {
        name += "+alt";
      }
      keys.push_back(name);
    }
  };
  for (const std::string& read : reads) {
    decoder.Feed(read);
    // A flush here would settle an ESC at the end of a read too early. In "ESC", "[A" it would
    // give Esc, "[" and "A" in place of the Up key.
    take(false);
  }
  take(true);
  EXPECT_FALSE(decoder.Pending());
  return keys;
}

// Must format a key exactly as KeysOfReads does, since the two are compared as strings.
std::string Key(uint16_t code, bool alt = false) {
  return testing::PrintToString(code) + (alt ? "+alt" : "");
}

struct TReadsCase {
  const char* Name;
  std::vector<std::string> Reads;
  // The whole expected output in order; an empty list means that everything was dropped.
  std::vector<std::string> Keys;
};

// Where a read ends decides the meaning: "ESC ]" alone in its read is Alt-], while ESC in one read
// and "]11;..." in the next is still a reply. Most replies are followed by an ordinary letter,
// which shows that the decoder stopped exactly at the terminator. In "\aa" the first part is BEL
// and the second the letter a; "\x07a" would be read as one hex escape.
const TReadsCase kReads[] = {
    {"OSC ended by BEL", {"\x1b]11;rgb:0000/0000/0000\aa"}, {Key(KeyCodeOf('a'))}},
    {"OSC ended by ST", {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\a"}, {Key(KeyCodeOf('a'))}},
    {"DCS", {"\x1bP1$r0;1m\x1b\\x"}, {Key(KeyCodeOf('x'))}},
    {"APC", {"\x1b_Gi=31;OK\x1b\\x"}, {Key(KeyCodeOf('x'))}},
    {"PM", {"\x1b^note\x1b\\x"}, {Key(KeyCodeOf('x'))}},
    {"two replies in a row", {"\x1b]11;rgb:1/2/3\x07\x1bP>|xterm(388)\x1b\\"}, {}},
    {"a reply split over reads",
     {"\x1b]11;rgb:00", "00/0000/00", "00\x07", "b"},
     {Key(KeyCodeOf('b'))}},
    {"a reply split after its ESC", {"\x1b", "]11;rgb:0/0/0\x07", "b"}, {Key(KeyCodeOf('b'))}},
    {"a reply split inside its ST", {"\x1bP1$r0m\x1b", "\\b"}, {Key(KeyCodeOf('b'))}},
    {"a reply with UTF-8 in it", {"\x1b]2;\xc5\x93\xe2\x9c\x93\ac"}, {Key(KeyCodeOf('c'))}},
    {"a long reply", {"\x1b]52;c;" + std::string(3000, 'Q') + "\ad"}, {Key(KeyCodeOf('d'))}},
    {"a reply cut off by a key sequence", {"\x1b]11;rgb:0\x1b[A"}, {Key(kbUp)}},
    {"a cut-off reply is dropped after the delay", {"\x1b]11;rgb:0/0"}, {}},
    {"Alt-] alone in its read, then a key",
     {"\x1b]", "e"},
     {Key(CharKeyEvent("]").KeyCode, true), Key(KeyCodeOf('e'))}},
    {"Alt-Shift-P alone in its read", {"\x1bP"}, {Key(kbAltP, true)}},
    {"Alt-_ with nothing after it", {"\x1b_"}, {Key(CharKeyEvent("_").KeyCode, true)}},
    {"ESC and a letter in one read are Alt", {"\x1bx"}, {Key(kbAltX, true)}},
    {"ESC, then a letter in the next read, are Esc and the letter",
     {"\x1b", "x"},
     {Key(kbEsc), Key(KeyCodeOf('x'))}},
    {"ESC ending a read of keys, then a letter",
     {"ab\x1b", "x"},
     {Key(KeyCodeOf('a')), Key(KeyCodeOf('b')), Key(kbEsc), Key(KeyCodeOf('x'))}},
    {"ESC, then a UTF-8 character in the next read",
     {"\x1b", "\xc3\xa9"},
     {Key(kbEsc), Key(kbUnicodeChar)}},
    {"an Alt letter after a read of keys",
     {"a", "\x1bx"},
     {Key(KeyCodeOf('a')), Key(kbAltX, true)}},
    {"ESC, then a key sequence in the next read, is still that key", {"\x1b", "[A"}, {Key(kbUp)}},
};

TEST(InputDecoderTest, RepliesAndReads) {
  for (const TReadsCase& c : kReads) {
    // EXPECT lets the remaining cases run after a failure, and the name tells which one it was.
    EXPECT_EQ(KeysOfReads(c.Reads), c.Keys) << c.Name;
  }
}

struct TMouseCase {
  const char* Bytes;
  TMouseReport::TAction Action;
  // Counted from 0, while the reports count from 1.
  TPoint Where;
  uint8_t Button;
  int Wheel;
  uint16_t State;
};

// In the SGR form the numbers are button code, column and row, and the final M or m tells press
// from release: "0;10;5M" is the left button pressed at {9, 4}. The code adds 4 for Shift, 8 for
// Alt, 16 for Ctrl and 32 for motion, so 35 is 32 + 3, a move with no button. The X10 form has
// three bytes after the M, each 32 too high: space is button 0 and "!" is column or row 1, hence
// cell 0. Its "#" is 3, a release that does not say which button, so Button is 0.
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
    // Mouse means something only for this kind, so the test stops here instead of comparing
    // leftover defaults.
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
