// Tests of TLabel (hot key, click, light while its link is focused) and of the static text's line
// layout (a table) and drawing.
#include "framework/controls/label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/input_line.h"
#include "framework/controls/testing/event_root.h"
#include "framework/controls/text_layout.h"
#include "framework/core/keys.h"
#include "framework/views/testing/render_view.h"

namespace {

// Members are initialised in the order of declaration, so each input line has to stand before the
// label that takes its pointer.
struct LabelledLines {
  TEventRoot Root;
  TInputLine* Search = new TInputLine(TRect(11, 2, 33, 3), 40);
  TLabel* SearchLabel = new TLabel(TRect(2, 2, 9, 3), "~S~earch", Search);
  TInputLine* Mask = new TInputLine(TRect(11, 4, 56, 5), 128);
  TLabel* MaskLabel = new TLabel(TRect(2, 4, 10, 5), "~F~ile(s)", Mask);

  LabelledLines() {
    Root.Insert(Mask);
    Root.Insert(MaskLabel);
    Root.Insert(Search);
    Root.Insert(SearchLabel);
    // The focus starts on Search, so finding it on Mask later proves that it moved.
    Search->Focus();
  }
};

TEST(LabelTest, AltHotKeyFocusesTheLink) {
  LabelledLines d;
  TEvent e = TEvent::Key(kbAltF);
  d.Root.HandleEvent(e);
  EXPECT_TRUE(d.Mask->GetState(sfFocused));
  // Both labels have to react to one move of the focus: this one lights up and the other goes
  // dark.
  EXPECT_TRUE(d.MaskLabel->Light);
  EXPECT_FALSE(d.SearchLabel->Light);
}

// "f" is the hot key of MaskLabel, but the focused line takes the key first and keeps it as data.
TEST(LabelTest, APlainLetterGoesToTheFocusedInputLineNotToTheLabel) {
  LabelledLines d;
  TEvent e = TEvent::Key(KeyCodeOf('f'));
  d.Root.HandleEvent(e);
  EXPECT_TRUE(d.Search->GetState(sfFocused));
  EXPECT_EQ(d.Search->Data, "f");
}

TEST(LabelTest, AClickOnTheLabelFocusesTheLink) {
  LabelledLines d;
  // Column 4 of row 4 lies inside MaskLabel, which covers columns 2 to 9. Only the front event of
  // the click is handed on, as the label acts on the press.
  d.Root.PushClick(TPoint{4, 4});
  TEvent down = d.Root.Queue.front();
  d.Root.Queue.pop_front();
  d.Root.HandleEvent(down);
  EXPECT_TRUE(d.Mask->GetState(sfFocused));
}

TEST(LabelTest, DrawnFromTheSecondColumn) {
  TLabel label(TRect(0, 0, 10, 1), "~F~ile(s)", nullptr);
  TScreenBuffer screen(10, 1);
  RenderView(label, screen);
  // One blank, seven characters without their tildes and two blanks fill the ten cells.
  EXPECT_EQ(screen.RowText(0), " File(s)  ");
}

struct LayoutCase {
  const char* Name;
  const char* Text;
  int Width;
  std::vector<std::pair<std::string, int>> Lines;  // text and indent
};

// At width 9, "one two" takes 7 cells and " three" would make it 13, so the line breaks there;
// "three four" needs 10 and breaks too. Centring halves the cells left over: "ab" in 6 gets (6 -
// 2) / 2 = 2. The Ctrl-C is a literal of its own because a hex escape would swallow the "ab" after
// it as further digits.
const LayoutCase kLayoutCases[] = {
    {"ShortTextOneLine", "Version 1.00", 20, {{"Version 1.00", 0}}},
    {"WrapsAtWordBoundaries", "one two three four", 9, {{"one two", 0}, {"three", 0}, {"four", 0}}},
    {"AWordLongerThanTheLineIsCut", "abcdefghij", 4, {{"abcd", 0}, {"efgh", 0}, {"ij", 0}}},
    {"NewLinesBreak", "a\nb\rc\r\nd", 5, {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}},
    {"CtrlCCentresUpToTheNewLine",
     "\x03"
     "ab\ncd",
     6,
     {{"ab", 2}, {"cd", 0}}},
    {"CentringCoversWrappedLines",
     "\x03"
     "one two",
     5,
     {{"one", 1}, {"two", 1}}},
    {"WideCharactersCountTwoCells",
     "\xE6\xBC\xA2\xE5\xAD\x97 ab",
     5,
     {{"\xE6\xBC\xA2\xE5\xAD\x97", 0}, {"ab", 0}}},
    {"BlanksAfterAWrapAreSkipped", "ab    cd", 3, {{"ab", 0}, {"cd", 0}}},
    {"EmptyText", "", 10, {}},
};

class TextLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutTest, Lines) {
  const LayoutCase& c = GetParam();
  std::vector<std::pair<std::string, int>> got;
  for (const TTextLine& line : LayoutText(c.Text, c.Width)) {
    // The line's text is a view into the case's text, so it is copied for the comparison.
    got.emplace_back(std::string(line.Text), line.Indent);
  }
  EXPECT_EQ(got, c.Lines);
}

// Test names may hold only letters, digits and underscores, which is why the cases' names are
// written as single words.
INSTANTIATE_TEST_SUITE_P(Layout, TextLayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const auto& p) { return std::string(p.param.Name); });

// The text takes 10 of 12 cells, so (12 - 10) / 2 = 1 blank stands before it. Rows without a line
// are still painted.
TEST(StaticTextTest, DrawsCentredLinesAndBlanksTheRest) {
  TStaticText text(TRect(0, 0, 12, 3), "\x03The Keldor");
  TScreenBuffer screen(12, 3);
  RenderView(text, screen);
  EXPECT_EQ(screen.RowText(0), " The Keldor ");
  EXPECT_EQ(screen.RowText(1), "            ");
}

TEST(StaticTextTest, ParamTextFillsItsFormat) {
  TParamText text(TRect(0, 0, 20, 1), "%s has %d lines");
  // The parameters are formatted at once, so GetText needs no drawing first.
  text.SetParams({std::string_view("a.txt"), 12LL});
  EXPECT_EQ(text.GetText(), "a.txt has 12 lines");
}

}  // namespace
