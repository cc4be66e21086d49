// Tests of TInputLine: editing by keys (a table: keys in, text, cursor and selection out), the
// byte limit with UTF-8, scrolling and its arrows, the counted-string record, the mouse.
#include "framework/controls/input_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/controls/input_text.h"
#include "framework/controls/label.h"
#include "framework/controls/testing/event_root.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/group.h"
#include "framework/views/testing/render_view.h"

namespace {

TEvent Key(uint16_t code, uint16_t shift = 0) { return TEvent::Key(code, shift); }

// The key event that types TEXT (one character).
TEvent Typed(std::string_view text) {
  TEvent e;
  // A one-byte character travels as a plain key code, a longer one as its UTF-8 bytes in
  // KeyDown.Text under kbUnicodeChar, so the tables below exercise both ways text can reach the
  // line.
  if (text.size() == 1) {
    e = TEvent::Key(KeyCodeOf(text[0]));
  } else {
    e.What = evKeyDown;
    e.KeyDown.KeyCode = kbUnicodeChar;
    // The whole of TEXT is copied by its own size, so callers pass a single character, as TypedAll
    // does.
    std::memcpy(e.KeyDown.Text, text.data(), text.size());
    e.KeyDown.TextLength = static_cast<uint8_t>(text.size());
  }
  return e;
}

// Splits at NextCharPos, so one event carries one whole character: "ab\xC3\xA9" is cut at 0, 1 and
// 2 and gives three events, the last with two bytes.
std::vector<TEvent> TypedAll(std::string_view text) {
  std::vector<TEvent> keys;
  for (std::size_t p = 0; p < text.size();) {
    std::size_t n = NextCharPos(text, p);
    keys.push_back(Typed(text.substr(p, n - p)));
    p = n;
  }
  return keys;
}

// Takes A by value so that a braced list of moves can be extended and returned, which lets a table
// row join editing keys and typed text.
std::vector<TEvent> Then(std::vector<TEvent> a, const std::vector<TEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the editing table. The keys run in order on a fresh line; Cur, SelStart and SelEnd
// are the expected byte offsets afterwards, with 0, 0 standing for no selection wherever the
// cursor is.
struct EditCase {
  const char* Name;
  const char* Initial;
  std::size_t MaxLen;
  std::vector<TEvent> Keys;
  const char* Text;
  std::size_t Cur;
  std::size_t SelStart;
  std::size_t SelEnd;
};

const uint16_t S = kbLeftShift;

// Each row starts with the whole text selected and the cursor at its end, which is why rows about
// a plain cursor begin with Home or End. In ShiftMovesKeepTheAnchor, Home and Right put the anchor
// at 1, Shift-End selects 1 to 5, and Shift-Home turns that round to 0 to 1. The limit rows count
// bytes: with "ab" and MaxLen 2, overwriting "a" by a two-byte character would make 3 bytes and is
// refused, while replacing both selected letters makes exactly 2 and fits.
const EditCase kEditCases[] = {
    {"TypingIntoAnEmptyLine", "", 20, TypedAll("abc"), "abc", 3, 0, 0},
    {"TypingReplacesTheTextSelectedOnFocus", "hello", 20, TypedAll("x"), "x", 1, 0, 0},
    {"HomeThenTypeInserts", "hello", 20, Then({Key(kbHome)}, TypedAll("xy")), "xyhello", 2, 0, 0},
    {"BackspaceAtTheEnd", "hello", 20, {Key(kbEnd), Key(kbBack)}, "hell", 4, 0, 0},
    {"DelAtTheStart", "hello", 20, {Key(kbHome), Key(kbDel)}, "ello", 0, 0, 0},
    {"BackspaceDeletesTheSelection", "hello", 20, {Key(kbBack)}, "", 0, 0, 0},
    {"DelAtTheEndDoesNothing", "ab", 20, {Key(kbEnd), Key(kbDel)}, "ab", 2, 0, 0},
    {"LeftStepsOverAWholeCharacter",
     "a\xC3\xA9",
     20,
     {Key(kbEnd), Key(kbLeft)},
     "a\xC3\xA9",
     1,
     0,
     0},
    {"BackspaceRemovesAWholeCharacter", "a\xC3\xA9", 20, {Key(kbEnd), Key(kbBack)}, "a", 1, 0, 0},
    {"DelRemovesAWholeWideCharacter", "\xE6\xBC\xA2x", 20, {Key(kbHome), Key(kbDel)}, "x", 0, 0, 0},
    {"CtrlRightToTheNextWord",
     "one two  three",
     20,
     {Key(kbHome), Key(kbCtrlRight)},
     "one two  three",
     4,
     0,
     0},
    {"CtrlRightSkipsRunsOfBlanks",
     "one two  three",
     20,
     {Key(kbHome), Key(kbCtrlRight), Key(kbCtrlRight)},
     "one two  three",
     9,
     0,
     0},
    {"CtrlLeftToTheWordStart",
     "one two  three",
     20,
     {Key(kbEnd), Key(kbCtrlLeft)},
     "one two  three",
     9,
     0,
     0},
    {"CtrlLeftOverBlanks",
     "one two  three",
     20,
     {Key(kbEnd), Key(kbCtrlLeft), Key(kbCtrlLeft)},
     "one two  three",
     4,
     0,
     0},
    {"WordStarKeysMove", "hello", 20, {Key(kbCtrlA), Key(kbCtrlD)}, "hello", 1, 0, 0},
    {"ShiftRightSelects",
     "hello",
     20,
     {Key(kbHome), Key(kbRight, S), Key(kbRight, S)},
     "hello",
     2,
     0,
     2},
    {"ShiftLeftSelectsBackwards",
     "hello",
     20,
     {Key(kbEnd), Key(kbLeft, S), Key(kbLeft, S)},
     "hello",
     3,
     3,
     5},
    {"ShiftMovesKeepTheAnchor",
     "hello",
     20,
     {Key(kbHome), Key(kbRight), Key(kbEnd, S), Key(kbHome, S)},
     "hello",
     0,
     0,
     1},
    {"ShiftCtrlRightSelectsAWord",
     "one two",
     20,
     {Key(kbHome), Key(kbCtrlRight, S)},
     "one two",
     4,
     0,
     4},
    {"TypingReplacesAShiftSelection", "hello", 20,
     Then({Key(kbHome), Key(kbRight, S), Key(kbRight, S)}, TypedAll("X")), "Xllo", 1, 0, 0},
    {"AMoveWithoutShiftEndsTheSelection", "hello", 20, {Key(kbLeft)}, "hello", 4, 0, 0},
    {"CtrlYClears", "hello", 20, {Key(kbHome), Key(kbCtrlY)}, "", 0, 0, 0},
    {"InsSwitchesToOverwrite", "abc", 20, Then({Key(kbHome), Key(kbIns)}, TypedAll("xy")), "xyc", 2,
     0, 0},
    {"OverwriteReplacesAWholeCharacter",
     "\xC3\xA9"
     "b",
     20, Then({Key(kbHome), Key(kbIns)}, TypedAll("x")), "xb", 1, 0, 0},
    {"OverwriteAtTheEndAppends", "ab", 20, Then({Key(kbEnd), Key(kbIns)}, TypedAll("c")), "abc", 3,
     0, 0},
    {"InsTwiceIsInsertAgain", "abc", 20, Then({Key(kbHome), Key(kbIns), Key(kbIns)}, TypedAll("x")),
     "xabc", 1, 0, 0},
    {"TheByteLimitStopsTyping", "", 3, TypedAll("abcd"), "abc", 3, 0, 0},
    {"ACharacterThatDoesNotFitWholeIsRefused", "", 3, TypedAll("ab\xC3\xA9"), "ab", 2, 0, 0},
    {"AtTheLimitARefusedKeyKeepsTheSelection", "ab", 2,
     Then({Key(kbHome), Key(kbRight, S)}, TypedAll("\xC3\xA9")), "ab", 1, 0, 1},
    {"AtTheLimitTypingOverTheSelectionFits", "ab", 2, TypedAll("\xC3\xA9"), "\xC3\xA9", 2, 0, 0},
    {"OverwriteAtTheLimitMustNotGrowTheText", "ab", 2,
     Then({Key(kbHome), Key(kbIns)}, TypedAll("\xC3\xA9")), "ab", 0, 0, 0},
    {"WideAndMultiByteCharactersAreTyped", "", 20, TypedAll("\xE6\xBC\xA2\xC3\xA9"),
     "\xE6\xBC\xA2\xC3\xA9", 5, 0, 0},
    {"ControlCharactersAreNotTyped",
     "ab",
     20,
     {Key(kbEnd), Key(kbCtrlB), Key(0x001B)},
     "ab",
     2,
     0,
     0},
};

class InputLineEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(InputLineEditTest, KeysGiveTextCursorAndSelection) {
  const EditCase& c = GetParam();
  TInputLine line(TRect(0, 0, 30, 1), c.MaxLen);
  line.SetText(c.Initial);
  // Needed before the keys, because a line that is not selected leaves them alone.
  line.SetState(sfSelected, true);
  line.SetState(sfFocused, true);
  // Copies each event, since HandleEvent changes the one it is given and the table is const.
  for (TEvent e : c.Keys) {
    line.HandleEvent(e);
  }
  EXPECT_EQ(line.Data, c.Text);
  EXPECT_EQ(line.CurPos, c.Cur);
  // An empty selection may rest at whatever offset, so it is read as 0 here to match the table.
  EXPECT_EQ(line.HasSelection() ? line.SelStart : 0, c.SelStart);
  EXPECT_EQ(line.HasSelection() ? line.SelEnd : 0, c.SelEnd);
}

// The Name of a row becomes part of the test's name, so it must be unique in its table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, InputLineEditTest, testing::ValuesIn(kEditCases),
                         [](const auto& p) { return std::string(p.param.Name); });

// A refused key is not lost without a word: the line sends a notice to the top of its owners,
// naming itself after its label.
class TNoticeListener : public TView {
 public:
  // Asks for broadcasts in addition to the events a plain view takes; the notice arrives as one.
  TNoticeListener() : TView(TRect(0, 0, 1, 1)) { EventMask |= evBroadcast; }
  void HandleEvent(TEvent& event) override {
    if (event.What == evBroadcast && event.Message.Command == cmStatusNotice) {
      // Keeps a copy of the text, because InfoPtr is only a pointer and the list is read after all
      // keys have been handled.
      Notices.push_back(*static_cast<const std::string*>(event.Message.InfoPtr));
    }
  }
  std::vector<std::string> Notices;
};

// There is no MaxLen here: the test builds the line with 3 for all rows, the number the expected
// notices quote. Notices lists one entry for each refused key, in order, and is empty where
// nothing is refused.
struct LimitCase {
  const char* Name;
  const char* Label;      // linked label, or null
  const char* FieldName;  // or null
  const char* Initial;    // set with SetText, so selected until a key moves the cursor
  std::vector<TEvent> Keys;
  const char* Text;
  std::vector<std::string> Notices;
};

// Typing "abcde" into 3 bytes refuses "d" and "e", so the same notice is expected twice. After
// "ab" a two-byte character would make 4 bytes and is refused although one byte is free. FieldName
// is used as it stands, while a label's text loses its tildes, colon and outer blanks and gains "
// field".
const LimitCase kLimitCases[] = {
    {"TheLabelNamesTheField",
     "~S~earch",
     nullptr,
     "",
     TypedAll("abcd"),
     "abc",
     {"The Search field holds at most 3 characters"}},
    {"TheFieldNameComesBeforeTheLabel",
     "~S~earch",
     "search text",
     "",
     TypedAll("abcde"),
     "abc",
     {"The search text holds at most 3 characters", "The search text holds at most 3 characters"}},
    {"WithoutALabel",
     nullptr,
     nullptr,
     "",
     TypedAll("abcd"),
     "abc",
     {"This field holds at most 3 characters"}},
    {"ALabelsColonAndBlanksAreNoPartOfTheName",
     " ~F~ile(s): ",
     nullptr,
     "abc",
     Then({Key(kbEnd)}, TypedAll("d")),
     "abc",
     {"The File(s) field holds at most 3 characters"}},
    {"ACharacterOfTwoBytesThatDoesNotFit",
     nullptr,
     nullptr,
     "ab",
     Then({Key(kbEnd)}, TypedAll("\xc3\xa9")),
     "ab",
     {"This field holds at most 3 characters"}},
    {"ReplacingTheSelectionIsNoRefusal", "~S~earch", nullptr, "abc", TypedAll("x"), "x", {}},
    {"OverwritingAtTheLimitIsNone",
     "~S~earch",
     nullptr,
     "abc",
     Then({Key(kbHome), Key(kbIns)}, TypedAll("xyz")),
     "xyz",
     {}},
    {"EditingKeysAtTheLimitAreNone",
     "~S~earch",
     nullptr,
     "abc",
     {Key(kbEnd), Key(kbLeft), Key(kbBack), Key(kbHome)},
     "ac",
     {}},
};

class InputLineLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(InputLineLimitTest, ARefusedKeySendsANotice) {
  const LimitCase& c = GetParam();
  TGroup top(TRect(0, 0, 40, 10));
  auto* dialog = new TGroup(TRect(0, 0, 40, 5));
  auto* line = new TInputLine(TRect(10, 1, 30, 2), 3);
  auto* listener = new TNoticeListener;
  // The listener sits in the outer group and the line in the inner one, so a notice sent no
  // further than the line's direct owner would be missed.
  top.Insert(listener);
  top.Insert(dialog);
  dialog->Insert(line);
  if (c.Label != nullptr) {
    // The label is given the line as its link and goes into the same group, because NoticeName
    // looks for it among the views of the line's owner.
    dialog->Insert(new TLabel(TRect(1, 1, 10, 2), c.Label, line));
  }
  // A std::string must not be assigned a null pointer, so rows without a field name leave the
  // member empty.
  if (c.FieldName != nullptr) {
    line->FieldName = c.FieldName;
  }
  line->SetText(c.Initial);
  line->SetState(sfSelected, true);
  for (TEvent e : c.Keys) {
    line->HandleEvent(e);
    // Checked after each key, refused or not: an event left as evKeyDown could still be acted on
    // by the owner.
    EXPECT_EQ(e.What, evNothing) << "a refused key is still the line's";
  }
  EXPECT_EQ(line->Data, c.Text);
  // Compares the whole list, so a missing, extra or differently worded notice fails the row.
  EXPECT_EQ(listener->Notices, c.Notices);
}

INSTANTIATE_TEST_SUITE_P(Limit, InputLineLimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(InputLineKeysTest, UnhandledKeysPassOnToTheDialog) {
  TInputLine line(TRect(0, 0, 10, 1), 20);
  line.SetState(sfSelected, true);
  // These keys mean something to a dialog, not to the text; if the line consumed them, Tab could
  // not leave it nor Enter reach a button.
  for (uint16_t code : {kbEnter, kbEsc, kbTab, kbAltS, kbF1}) {
    TEvent e = Key(code);
    line.HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown) << std::hex << code;
  }
}

TEST(InputLineKeysTest, ALineThatIsNotSelectedIgnoresKeys) {
  // The line is deliberately not put into sfSelected; both the text and the event must come back
  // untouched.
  TInputLine line(TRect(0, 0, 10, 1), 20);
  TEvent e = Typed("a");
  line.HandleEvent(e);
  EXPECT_EQ(line.Data, "");
  EXPECT_EQ(e.What, evKeyDown);
}

TEST(InputLineKeysTest, InsSelectsTheBlockCursor) {
  TInputLine line(TRect(0, 0, 10, 1), 20);
  line.SetState(sfSelected, true);
  TEvent e = Key(kbIns);
  line.HandleEvent(e);
  EXPECT_TRUE(line.GetState(sfCursorIns));
  // The first event was consumed, so the second press needs a new one.
  e = Key(kbIns);
  line.HandleEvent(e);
  EXPECT_FALSE(line.GetState(sfCursorIns));
}

TEST(InputLineFocusTest, GettingTheFocusSelectsAllAndLosingItDropsTheSelection) {
  TInputLine line(TRect(0, 0, 10, 1), 20);
  // Writes Data directly, because SetText would itself select the text and hide whether SetState
  // does.
  line.Data = "hello";
  line.SetState(sfSelected, true);
  EXPECT_EQ(line.SelStart, 0u);
  EXPECT_EQ(line.SelEnd, 5u);
  EXPECT_EQ(line.CurPos, 5u);
  line.SetState(sfSelected, false);
  EXPECT_FALSE(line.HasSelection());
}

// The text row of a rendered line.
std::string Shown(TInputLine& line) {
  // The buffer is exactly as wide as the line. A wide character fills two cells but is one
  // character in the returned string, so that string can be shorter than Size.X.
  TScreenBuffer screen(line.Size.X, 1);
  RenderView(line, screen);
  return screen.RowText(0);
}

TEST(InputLineDrawTest, ScrollsToKeepTheCursorInViewAndShowsArrows) {
  // Five cells of text between the arrow columns.
  TInputLine line(TRect(0, 0, 7, 1), 20);
  line.SetState(sfSelected, true);
  line.SetState(sfFocused, true);
  for (TEvent e : TypedAll("abcdefgh")) {
    line.HandleEvent(e);
  }
  // The cursor is behind the eighth letter. Five letters fit, so the text starts at offset 3, and
  // the cursor is in column 1 + 5 = 6, the right arrow's column, which is free because nothing
  // follows.
  EXPECT_EQ(Shown(line), "\u25C4defgh ");
  EXPECT_EQ(line.Cursor.X, 6);
  TEvent home = Key(kbHome);
  line.HandleEvent(home);
  // With the text shown from offset 0 again, "fgh" is hidden on the right, so the arrow changes
  // sides and the left column is blank.
  EXPECT_EQ(Shown(line), " abcde\u25BA");
  EXPECT_EQ(line.Cursor.X, 1);
}

TEST(InputLineDrawTest, WideCharactersScrollByCells) {
  TInputLine line(TRect(0, 0, 7, 1), 40);
  line.SetState(sfSelected, true);
  // Each character is three bytes but two cells, so counting bytes as cells would scroll to the
  // wrong place.
  for (TEvent e : TypedAll("\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97")) {
    line.HandleEvent(e);
  }
  // Four wide characters take eight cells; the last two fit in five cells with the cursor after.
  EXPECT_EQ(Shown(line), "\u25C4\u6F22\u5B57  ");
  TEvent home = Key(kbHome);
  line.HandleEvent(home);
  EXPECT_EQ(line.FirstPos, 0u);
  // Two wide characters use four of the five cells. The third would need two and only one is left,
  // so that cell stays blank in front of the arrow.
  EXPECT_EQ(Shown(line), " \u6F22\u5B57 \u25BA");
}

TEST(InputLineDrawTest, APathLineShowsTheEndOfItsText) {
  TInputLine line(TRect(0, 0, 12, 1), 4096);
  // 4090 letters and the six bytes of "/x.lst" make exactly 4096, so SetText cuts nothing. Twelve
  // columns leave ten for text, hence the expected start at 4096 - 10.
  std::string path(4090, 'd');
  path += "/x.lst";
  line.SetText(path);
  line.SetState(sfSelected, true);
  EXPECT_EQ(line.Data.size(), 4096u);
  EXPECT_EQ(line.FirstPos, 4096u - 10);
  EXPECT_EQ(Shown(line), "\u25C4dddd/x.lst ");
}

TEST(InputLineDrawTest, ControlBytesInTheDataShowAsGlyphs) {
  TInputLine line(TRect(0, 0, 8, 1), 20);
  // The literal is split after \x1B because a hex escape would otherwise take the "b" as another
  // digit.
  line.SetText(
      std::string("a\x1B"
                  "b\x07",
                  4));
  EXPECT_EQ(Shown(line), " a\u2190b\u2022   ");
}

TEST(InputLineDrawTest, DeletingBringsBackTextScrolledOutToTheLeft) {
  TInputLine line(TRect(0, 0, 7, 1), 20);
  line.SetState(sfSelected, true);
  for (TEvent e : TypedAll("abcdefgh")) {
    line.HandleEvent(e);
  }
  for (int i = 0; i < 3; ++i) {
    TEvent back = Key(kbBack);
    line.HandleEvent(back);
  }
  // Three Backspaces leave five letters, just what the text cells hold. The start must return from
  // 3 to 0, or only "de" would show beside empty cells.
  EXPECT_EQ(line.FirstPos, 0u);
  EXPECT_EQ(Shown(line), " abcde ");
}

// Builds an event in row 0. Column 0 is the left arrow and column 1 the first text cell, so X is
// one more than the text cell meant. A release carries no buttons.
TEvent Mouse(uint16_t what, int x, bool doubleClick = false) {
  TEvent e;
  e.What = what;
  e.Mouse.Where = TPoint{x, 0};
  e.Mouse.Buttons = what == evMouseUp ? 0 : mbLeftButton;
  e.Mouse.DoubleClick = doubleClick;
  return e;
}

// An input line in a root that delivers the mouse events after the first press.
struct MouseLine {
  TEventRoot Root{TRect(0, 0, 20, 1)};
  // Placed at the root's origin, so a column means the same to both. Ten columns leave eight for
  // text.
  TInputLine* Line = new TInputLine(TRect(0, 0, 10, 1), 40);

  explicit MouseLine(std::string_view text) {
    Root.Insert(Line);
    Line->SetText(text);
    // Focus comes after the insertion and the text, so each mouse test begins with everything
    // selected and the cursor at the end.
    Line->Focus();
  }
  // Takes at least one event, the press, and should end with a release. The others are queued
  // before the press is handled, because the line follows a drag from inside that one call and
  // fetches them there.
  void Press(std::vector<TEvent> events) {
    TEvent first = events.front();
    Root.Queue.assign(events.begin() + 1, events.end());
    Root.HandleEvent(first);
  }
};

TEST(InputLineMouseTest, DraggingSelectsFromThePressToTheRelease) {
  MouseLine m("hello");
  m.Press(
      {Mouse(evMouseDown, 2), Mouse(evMouseMove, 4), Mouse(evMouseMove, 6), Mouse(evMouseUp, 6)});
  // Column 2 is text cell 1 and column 6 is cell 5, which in this one-byte text are also the byte
  // offsets.
  EXPECT_EQ(m.Line->SelStart, 1u);
  EXPECT_EQ(m.Line->SelEnd, 5u);
  EXPECT_EQ(m.Line->CurPos, 5u);
}

TEST(InputLineMouseTest, AClickPlacesTheCursorByCells) {
  MouseLine m(
      "\xE6\xBC\xA2\xE5\xAD\x97"
      "ab");
  // Cells 1-2 and 3-4 hold the wide characters; the click lands after them.
  m.Press({Mouse(evMouseDown, 5), Mouse(evMouseUp, 5)});
  // Column 5 is four cells into the text, past two characters of three bytes each, so the offset
  // is 6. The click also has to drop the selection made by the focus.
  EXPECT_EQ(m.Line->CurPos, 6u);
  EXPECT_FALSE(m.Line->HasSelection());
}

TEST(InputLineMouseTest, ADoubleClickSelectsAll) {
  MouseLine m("hello");
  // The plain click first clears the selection the focus made, so the one checked below can only
  // come from the double click.
  m.Press({Mouse(evMouseDown, 2), Mouse(evMouseUp, 2)});
  m.Press({Mouse(evMouseDown, 2, true), Mouse(evMouseUp, 2)});
  EXPECT_EQ(m.Line->SelStart, 0u);
  EXPECT_EQ(m.Line->SelEnd, 5u);
}

TEST(InputLineMouseTest, HoldingTheLeftArrowScrollsBack) {
  MouseLine m("abcdefghijklmnop");
  // Sixteen letters in eight cells must have scrolled the start away from 0, or the arrow would
  // have nothing to scroll back.
  ASSERT_GT(m.Line->FirstPos, 0u);
  std::size_t first = m.Line->FirstPos;
  m.Press({Mouse(evMouseDown, 0), Mouse(evMouseAuto, 0), Mouse(evMouseUp, 0)});
  // One step for the press and one for the evMouseAuto that repeats it; the release adds none.
  EXPECT_EQ(m.Line->FirstPos, first - 2);
}

struct RecordCase {
  const char* Name;
  std::size_t MaxLen;
  std::vector<uint8_t> Record;  // what SetData is given (padded or cut to DataSize)
  std::string Text;             // what the line then holds
};

// In ACutNeverSplitsACharacter the record is only 3 bytes, so 0xA9 falls outside it. What remains
// is "a" and a lone lead byte, which must be dropped. In the last row the bytes 2, 0 are one
// length, low byte first.
const RecordCase kRecordCases[] = {
    {"CountedString", 40, {3, 'a', 'b', 'c'}, "abc"},
    {"ALengthBeyondMaxLenIsCut", 4, {9, 'a', 'b', 'c', 'd'}, "abcd"},
    {"ACutNeverSplitsACharacter", 2, {3, 'a', 0xC3, 0xA9}, "a"},
    {"LongLinesTakeA16BitLength", 300, {2, 0, 'x', 'y'}, "xy"},
};

class InputLineRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(InputLineRecordTest, SetDataThenGetData) {
  const RecordCase& c = GetParam();
  TInputLine line(TRect(0, 0, 10, 1), c.MaxLen);
  std::vector<uint8_t> rec(line.DataSize(), 0);
  // A record is DataSize bytes: whatever the case lists beyond that is not part of it.
  std::copy_n(c.Record.begin(), std::min(c.Record.size(), rec.size()), rec.begin());
  line.SetData(rec.data());
  EXPECT_EQ(line.Data, c.Text);
  // Filled with a non-zero byte so that anything GetData fails to write shows up in the check for
  // zeros.
  std::vector<uint8_t> out(line.DataSize(), 0xEE);
  line.GetData(out.data());
  // Where the text starts: behind one length byte up to a MaxLen of 255, behind two above it.
  std::size_t head = c.MaxLen <= 255 ? 1 : 2;
  EXPECT_EQ(out[0], c.Text.size() & 0xFF);
  EXPECT_EQ(std::string(out.begin() + head, out.begin() + head + c.Text.size()), c.Text);
  // Bytes behind the text are cleared, so records compare equal byte for byte.
  for (std::size_t i = head + c.Text.size(); i < out.size(); ++i) {
    ASSERT_EQ(out[i], 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Records, InputLineRecordTest, testing::ValuesIn(kRecordCases),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(InputLineRecordSizeTest, OneLengthByteUpTo255ThenTwo) {
  EXPECT_EQ(TInputLine(TRect(0, 0, 5, 1), 40).DataSize(), 41u);
  // 255 is the largest length one byte can hold, so this is the last size with a single length
  // byte.
  EXPECT_EQ(TInputLine(TRect(0, 0, 5, 1), 255).DataSize(), 256u);
  EXPECT_EQ(TInputLine(TRect(0, 0, 5, 1), 4096).DataSize(), 4098u);
}

}  // namespace
