// The memory terminal as the views' tests use it: frames read back, input pushed and answered.
#include "framework/terminal/memory_terminal.h"

#include <gtest/gtest.h>

#include "framework/core/keys.h"

namespace {

// Writes TEXT from column 0 of row Y, one cell per code point, so it must fit in WIDTH and hold
// only characters one cell wide.
TScreenBuffer FrameWithText(int width, int height, int y, const std::u32string& text,
                            uint8_t attr) {
  TScreenBuffer frame(width, height);
  for (std::size_t i = 0; i < text.size(); ++i) {
    frame.At(static_cast<int>(i), y) = {text[i], attr, cpSingle};
  }
  return frame;
}

TEST(MemoryTerminalTest, KeepsTheLastFrameCursorAndWhatChanged) {
  TMemoryTerminal term(20, 6);
  EXPECT_EQ(term.GetSize(), (TPoint{20, 6}));
  EXPECT_EQ(term.RowText(0), std::string(20, ' '));

  term.Flush(FrameWithText(20, 6, 2, U"Hello", 0x1E), {3, 2}, TCursorShape::Underline);
  EXPECT_EQ(term.RowText(2), "Hello" + std::string(15, ' '));
  EXPECT_EQ(term.AttrAt(0, 2), 0x1E);
  // Column 5 is the first after "Hello" and still has the attribute of a fresh buffer.
  EXPECT_EQ(term.AttrAt(5, 2), 0x07);
  EXPECT_EQ(term.Cursor(), (TPoint{3, 2}));
  EXPECT_EQ(term.CursorShape(), TCursorShape::Underline);
  // All 20 x 6 cells count, though only five differ from blanks, because the constructor
  // invalidated the picture.
  EXPECT_EQ(term.LastChangedCells(), 120);

  term.Flush(FrameWithText(20, 6, 2, U"Help!", 0x1E), {0, 0}, TCursorShape::Hidden);
  // "Hello" and "Help!" share their first three letters, so only columns 3 and 4 change, and as
  // neighbours they form one run.
  EXPECT_EQ(term.LastChangedCells(), 2);
  ASSERT_EQ(term.LastRuns().size(), 1u);
  EXPECT_EQ(term.LastRuns()[0].Text, "p!");
  EXPECT_EQ(term.FlushCount(), 2);
}

TEST(MemoryTerminalTest, NeverWaitsAndAnswersInputInOrder) {
  TMemoryTerminal term;
  TEvent event;
  // The timeout is ignored, so even a negative one returns at once.
  EXPECT_EQ(term.GetEvent(event, -1), TDriverInput::Nothing);

  term.PushKey(kbAltX);
  // Three bytes of UTF-8 but two characters, hence two key events below.
  term.PushText("a\u00e9");
  term.PushDoubleClick({4, 5});
  term.SetSize(100, 40);

  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, kbAltX);
  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, KeyCodeOf('a'));
  EXPECT_STREQ(event.KeyDown.Text, "a");
  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.CharCode(), kbUnicodeChar);
  EXPECT_STREQ(event.KeyDown.Text, "\u00e9");

  const uint16_t expected[] = {evMouseDown, evMouseUp, evMouseDown, evMouseUp};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
    EXPECT_EQ(event.What, expected[i]);
    EXPECT_EQ(event.Mouse.Where, (TPoint{4, 5}));
    // Of press, release, press, release, only the second press (index 2) carries the flag.
    EXPECT_EQ(event.Mouse.DoubleClick, i == 2);
  }
  // The resize was pushed last, so it is answered after all the keys and clicks.
  EXPECT_EQ(term.GetEvent(event, 0), TDriverInput::Resized);
  EXPECT_EQ(term.GetSize(), (TPoint{100, 40}));
  EXPECT_EQ(term.GetEvent(event, 0), TDriverInput::Nothing);
}

TEST(MemoryTerminalTest, DecodesRawTerminalBytes) {
  TMemoryTerminal term;
  // Four inputs in one string: F5 with parameter 5 (mask 4, Ctrl), a left press and its release,
  // and Alt-x. The last escape works because "x" is no hex digit; a letter from a to f there would
  // become part of the \x1b number.
  term.PushBytes("\x1b[15;5~\x1b[<0;10;5M\x1b[<0;10;5m\x1bx");
  TEvent event;
  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, kbCtrlF5);
  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.What, evMouseDown);
  // Reports count from 1 and events from 0, so 10;5 becomes column 9, row 4.
  EXPECT_EQ(event.Mouse.Where, (TPoint{9, 4}));
  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.What, evMouseUp);
  ASSERT_EQ(term.GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, kbAltX);
}

TEST(MemoryTerminalTest, SizesFollowTheTerminalFromTinyToHuge) {
  // The empty size checks that a flush of no cells works and counts 0; the largest counts 30000.
  const TPoint sizes[] = {{20, 6}, {300, 100}, {1, 1}, {0, 0}};
  for (TPoint size : sizes) {
    TMemoryTerminal term(size.X, size.Y);
    term.Flush(TScreenBuffer(size.X, size.Y), {0, 0}, TCursorShape::Block);
    EXPECT_EQ(term.LastChangedCells(), size.X * size.Y);
    EXPECT_EQ(term.Screen().Width(), size.X);
  }
}

TEST(MemoryTerminalTest, SuspendAndResumeRepaintEverything) {
  TMemoryTerminal term(10, 2);
  TScreenBuffer frame(10, 2);
  term.Flush(frame, {0, 0}, TCursorShape::Hidden);
  term.Suspend();
  EXPECT_TRUE(term.Suspended());
  term.Resume();
  EXPECT_FALSE(term.Suspended());
  term.Flush(frame, {0, 0}, TCursorShape::Hidden);
  // The same frame is flushed twice, so without the Invalidate in Resume the count would be 0
  // instead of 10 x 2.
  EXPECT_EQ(term.LastChangedCells(), 20);
}

}  // namespace
