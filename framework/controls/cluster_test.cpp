// Tests of the clusters: keyboard moves in columns and presses (a table), hot keys, drawing of
// check boxes and radio buttons, the mouse and the 16-bit record.
#include "framework/controls/cluster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/cluster_kinds.h"
#include "framework/controls/testing/event_root.h"
#include "framework/core/keys.h"
#include "framework/views/testing/render_view.h"

namespace {

// The search dialog's eleven option boxes: six rows, so items 0-5 left and 6-10 right.
const std::vector<std::string> kOptions = {"regular expression search",
                                           "match count only",
                                           "Non-matching lines only",
                                           "search subdirectories",
                                           "Update default options",
                                           "UNIX output format",
                                           "File names only",
                                           "Line numbers",
                                           "Ignore Case",
                                           "Verbose ",
                                           "Word Search "};

// One run: Sel starts at StartSel, Keys are sent in order, and the last two fields are the
// expected Sel and Value.
struct ClusterKeyCase {
  const char* Name;
  int StartSel;
  std::vector<TEvent> Keys;
  int Sel;
  uint16_t Value;
};

TEvent K(uint16_t code) { return TEvent::Key(code); }

// With 11 items in 6 rows the wrapping rows follow the arithmetic in HandleEvent: Right from 6
// gives 13 % 6 = 1, Left from 3 gives 12 - 3 - 1 = 8. The last row walks 0, 1, 7, 6 and expects
// Value to stay 0, since check boxes change only on a press.
const ClusterKeyCase kCheckBoxCases[] = {
    {"DownMovesToTheNextItem", 0, {K(kbDown)}, 1, 0},
    {"DownWrapsToTheFirst", 10, {K(kbDown)}, 0, 0},
    {"UpWrapsToTheLast", 0, {K(kbUp)}, 10, 0},
    {"RightJumpsAColumn", 2, {K(kbRight)}, 8, 0},
    {"RightFromTheLastColumnGoesToTheNextRow", 6, {K(kbRight)}, 1, 0},
    {"RightBelowTheLastItemWrapsToTheTop", 5, {K(kbRight)}, 0, 0},
    {"LeftJumpsBackAColumn", 7, {K(kbLeft)}, 1, 0},
    {"LeftFromTheFirstColumnGoesToThePreviousRow", 3, {K(kbLeft)}, 8, 0},
    {"LeftFromTheFirstItemGoesToTheLast", 0, {K(kbLeft)}, 10, 0},
    {"SpaceTogglesTheItemsBit", 3, {K(KeyCodeOf(' '))}, 3, 0x0008},
    {"SpaceTwiceClearsIt", 8, {K(KeyCodeOf(' ')), K(KeyCodeOf(' '))}, 8, 0},
    {"WordStarKeysMoveToo", 0, {K(kbCtrlX), K(kbCtrlX)}, 2, 0},
    {"MovingDoesNotTouchTheValue", 0, {K(kbDown), K(kbRight), K(kbUp)}, 6, 0},
};

class CheckBoxKeyTest : public testing::TestWithParam<ClusterKeyCase> {};

TEST_P(CheckBoxKeyTest, KeysGiveSelAndValue) {
  const ClusterKeyCase& c = GetParam();
  TEventRoot root;
  // The bounds are 6 rows high (7 to 13), which the expected jumps between columns rely on.
  auto* boxes = new TCheckBoxes(TRect(3, 7, 56, 13), kOptions);
  root.Insert(boxes);
  boxes->Focus();
  // Set directly, after the focus, so that no move or press is involved in reaching the starting
  // item.
  boxes->Sel = c.StartSel;
  for (TEvent e : c.Keys) {
    root.HandleEvent(e);
    // Each key must be used up by the cluster; the loop variable is a copy, so the case itself
    // stays unchanged.
    EXPECT_EQ(e.What, evNothing);
  }
  EXPECT_EQ(boxes->Sel, c.Sel);
  EXPECT_EQ(boxes->Value, c.Value);
}

INSTANTIATE_TEST_SUITE_P(Keys, CheckBoxKeyTest, testing::ValuesIn(kCheckBoxCases),
                         [](const auto& p) { return std::string(p.param.Name); });

// The key reaches the boxes while the other cluster has the focus, so they must first take it
// through Focus. Beta is item 1 and sets bit 1, giving 0x0002; g then adds bit 2, giving 0x0006.
TEST(ClusterHotKeyTest, AltHotKeyFocusesAndPressesItsItem) {
  TEventRoot root;
  auto* other = new TCheckBoxes(TRect(0, 5, 20, 6), {"~Z~ulu"});
  auto* boxes = new TCheckBoxes(TRect(0, 0, 20, 3), {"~A~lpha", "~B~eta", "~G~amma"});
  root.Insert(boxes);
  root.Insert(other);
  other->Focus();
  TEvent e = K(kbAltB);
  root.HandleEvent(e);
  EXPECT_TRUE(boxes->GetState(sfFocused));
  EXPECT_EQ(boxes->Sel, 1);
  EXPECT_EQ(boxes->Value, 0x0002);
  // The plain letter works once the cluster is focused.
  e = K(KeyCodeOf('g'));
  root.HandleEvent(e);
  EXPECT_EQ(boxes->Sel, 2);
  EXPECT_EQ(boxes->Value, 0x0006);
}

// Down changes Value without any press, through MovedTo. Loading a zero record must move Sel as
// well, which is what the radio buttons' own SetData adds.
TEST(ClusterHotKeyTest, RadioButtonsFollowTheFocusedItem) {
  TEventRoot root;
  auto* radio = new TRadioButtons(TRect(0, 0, 20, 3), {"~O~ne", "~T~wo", "T~h~ree"});
  root.Insert(radio);
  radio->Focus();
  TEvent e = K(kbDown);
  root.HandleEvent(e);
  EXPECT_EQ(radio->Value, 1);
  e = K(kbAltH);
  root.HandleEvent(e);
  EXPECT_EQ(radio->Value, 2);
  EXPECT_EQ(radio->Sel, 2);
  uint8_t rec[2] = {0, 0};
  radio->SetData(rec);
  EXPECT_EQ(radio->Sel, 0);
}

// Renders the whole view into a screen of its own size and returns the text of row Y.
std::string Row(TView& v, int y) {
  TScreenBuffer screen(v.Size.X, v.Size.Y);
  RenderView(v, screen);
  return screen.RowText(y);
}

TEST(ClusterDrawTest, CheckBoxesInTwoColumns) {
  TCheckBoxes boxes(TRect(0, 0, 53, 6), kOptions);
  // Bits 0 and 6 are the top items of the two columns, so a single row shows both marks.
  boxes.Value = 0x0041;  // items 0 and 6
  // The second column starts after the longest item of the first one and six more cells.
  EXPECT_EQ(Row(boxes, 0), " [X] regular expression search  [X] File names only  ");
  // The longest text on the left has 25 cells, so the second column starts at 25 + 6 = 31 and the
  // first 31 cells are exactly the left column.
  EXPECT_EQ(Row(boxes, 5).substr(0, 31), " [ ] UNIX output format        ");
}

TEST(ClusterDrawTest, RadioButtonsShowADot) {
  TRadioButtons radio(TRect(0, 0, 12, 2), {"One", "Two"});
  // Value is assigned directly and Sel stays 0, so the dot on the second row shows that the marker
  // depends on Value and not on Sel.
  radio.Value = 1;
  EXPECT_EQ(Row(radio, 0), " ( ) One    ");
  EXPECT_EQ(Row(radio, 1), " (\u2022) Two    ");
}

TEST(ClusterMouseTest, AClickPressesTheItemUnderTheMouse) {
  TEventRoot root;
  auto* boxes = new TCheckBoxes(TRect(3, 7, 56, 13), kOptions);
  root.Insert(boxes);
  // The view starts at (3, 7), so this is the local point (33, 2). The second column starts at 31
  // with item 6, and two rows down is item 8, whose bit is 0x0100.
  root.PushClick(TPoint{3 + 33, 7 + 2});  // item 8, "Ignore Case"
  // The press is dispatched by hand; the rest of what PushClick queued is left for the loop in
  // HandleEvent that waits for the mouse to be let go.
  TEvent down = root.Queue.front();
  root.Queue.pop_front();
  root.HandleEvent(down);
  EXPECT_EQ(boxes->Sel, 8);
  EXPECT_EQ(boxes->Value, 0x0100);
}

TEST(ClusterRecordTest, TheValueIsALittleEndianWord) {
  TCheckBoxes boxes(TRect(0, 0, 53, 6), kOptions);
  // The low byte comes first: 0x81 and 0x04 make 0x0481, and GetData must give the same two bytes
  // back in the same order.
  uint8_t in[2] = {0x81, 0x04};
  boxes.SetData(in);
  EXPECT_EQ(boxes.Value, 0x0481);
  EXPECT_EQ(boxes.DataSize(), 2u);
  uint8_t out[2] = {};
  boxes.GetData(out);
  EXPECT_EQ(out[0], 0x81);
  EXPECT_EQ(out[1], 0x04);
}

}  // namespace
