// Tests of TButton: which keys and broadcasts press which button (a table), the default role
// moving to a focused button and back, disabled commands, the face and the mouse.
#include "framework/controls/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/testing/event_root.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/testing/render_view.h"

namespace {

// A command used by the tests that need one apart from those of the three-button row.
constexpr uint16_t cmOther = 300;

// A root with three buttons, the default "O~K~" in front (focused), "~Y~es" and "Cancel".
struct ButtonRow {
  TEventRoot Root{TRect(0, 0, 40, 4)};
  TButton* Ok = new TButton(TRect(1, 1, 11, 3), "O~K~", cmOK, bfDefault);
  TButton* Yes = new TButton(TRect(12, 1, 22, 3), "~Y~es", cmYes, bfNormal);
  TButton* Cancel = new TButton(TRect(23, 1, 33, 3), "Cancel", cmCancel, bfNormal);

  // Inserted back to front, so Ok ends up foremost. Anything queued while the row is set up is
  // dropped, so that Sent reports only what a test causes.
  ButtonRow() {
    Root.Insert(Cancel);
    Root.Insert(Yes);
    Root.Insert(Ok);
    Ok->Focus();
    Root.Pending.clear();
  }
  // The commands the event sent into the queue (and takes them out).
  std::vector<uint16_t> Sent() {
    std::vector<uint16_t> out;
    // Events other than commands are skipped here but still removed by the clear below, so each
    // call starts from an empty queue.
    for (const TEvent& e : Root.Pending) {
      if (e.What == evCommand) {
        out.push_back(e.Message.Command);
      }
    }
    Root.Pending.clear();
    return out;
  }
};

struct PressCase {
  const char* Name;
  int FocusOn;  // 0 OK, 1 Yes, 2 Cancel
  TEvent Event;
  std::vector<uint16_t> Commands;
};

// The third argument replaces the event kind, so this carries a command number but arrives as a
// broadcast, as the default-button protocol expects.
TEvent Broadcast(uint16_t command) { return TEvent::Command(command, nullptr, evBroadcast); }

// Each row lists the full expected output, so a second button answering the same event would fail
// it. In the second row the focus on Yes makes OK drop AmDefault, which leaves one button to
// answer cmDefault. "Cancel" has no "~" in its title, so the letter c finds no hot key.
const PressCase kPressCases[] = {
    {"DefaultBroadcastPressesTheDefault", 0, Broadcast(cmDefault), {cmOK}},
    {"AFocusedButtonTakesTheDefaultRole", 1, Broadcast(cmDefault), {cmYes}},
    {"AltHotKeyFromAnywhere", 0, TEvent::Key(kbAltY), {cmYes}},
    {"PlainHotKeyInPostProcess", 0, TEvent::Key(KeyCodeOf('y')), {cmYes}},
    {"PlainHotKeyUpperCase", 2, TEvent::Key(KeyCodeOf('Y')), {cmYes}},
    {"SpacePressesTheFocusedButton", 2, TEvent::Key(KeyCodeOf(' ')), {cmCancel}},
    {"AButtonWithoutHotKeyIgnoresLetters", 0, TEvent::Key(KeyCodeOf('c')), {}},
    {"OtherKeysPressNothing", 0, TEvent::Key(kbAltX), {}},
};

class ButtonPressTest : public testing::TestWithParam<PressCase> {};

TEST_P(ButtonPressTest, SendsTheCommands) {
  const PressCase& c = GetParam();
  ButtonRow row;
  TButton* buttons[] = {row.Ok, row.Yes, row.Cancel};
  buttons[c.FocusOn]->Focus();
  // Moving the focus broadcasts the default role and may queue events; only those caused by the
  // case's own event should count.
  row.Root.Pending.clear();
  // A copy, because HandleEvent takes a mutable reference and clears what it uses, while the case
  // is const.
  TEvent e = c.Event;
  row.Root.HandleEvent(e);
  EXPECT_EQ(row.Sent(), c.Commands);
}

INSTANTIATE_TEST_SUITE_P(Presses, ButtonPressTest, testing::ValuesIn(kPressCases),
                         [](const auto& p) { return std::string(p.param.Name); });

// OK does not take the role back itself, since MakeDefault returns at once for a bfDefault button.
// It is Yes that broadcasts cmReleaseDefault on losing the focus, and OK sets AmDefault on hearing
// it.
TEST(ButtonDefaultTest, TheDefaultRoleReturnsWhenTheFocusGoesBack) {
  ButtonRow row;
  EXPECT_TRUE(row.Ok->AmDefault);
  row.Yes->Focus();
  EXPECT_FALSE(row.Ok->AmDefault);
  EXPECT_TRUE(row.Yes->AmDefault);
  row.Ok->Focus();
  EXPECT_TRUE(row.Ok->AmDefault);
  EXPECT_FALSE(row.Yes->AmDefault);
}

TEST(ButtonDefaultTest, ADisabledCommandDisablesItsButton) {
  ButtonRow row;
  // The command set is shared by all views and outlives this test, so the command must be enabled
  // again below. The button reacts to the cmCommandSetChanged broadcast, which the test sends
  // itself.
  TView::DisableCommand(cmYes);
  Message(&row.Root, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_TRUE(row.Yes->GetState(sfDisabled));
  TEvent e = TEvent::Key(kbAltY);
  row.Root.HandleEvent(e);
  EXPECT_TRUE(row.Sent().empty());
  TView::EnableCommand(cmYes);
  Message(&row.Root, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_FALSE(row.Yes->GetState(sfDisabled));
}

TEST(ButtonBroadcastTest, BfBroadcastSendsItsCommandToTheOwner) {
  TEventRoot root;
  auto* b = new TButton(TRect(0, 0, 10, 2), "~G~o", cmOther, bfBroadcast);
  root.Insert(b);
  bool heard = false;
  struct TListener : TView {
    bool* Heard;
    // The listener asks for broadcasts in its EventMask, just as TButton does in its constructor.
    TListener(bool* h) : TView(TRect(0, 0, 1, 1)), Heard(h) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& e) override {
      if (e.What == evBroadcast && e.Message.Command == cmOther) {
        *Heard = true;
      }
    }
  };
  root.Insert(new TListener(&heard));
  TEvent e = TEvent::Key(kbAltG);
  root.HandleEvent(e);
  EXPECT_TRUE(heard);
  // With bfBroadcast, Press takes the Message branch instead of PutEvent, so no command may be
  // waiting in the queue.
  for (const TEvent& q : root.Pending) {
    EXPECT_NE(q.What, evCommand);
  }
}

// Renders the view into a screen of exactly its own size and returns one string per row, trailing
// blanks included.
std::vector<std::string> Rows(TView& v) {
  TScreenBuffer screen(v.Size.X, v.Size.Y);
  RenderView(v, screen);
  std::vector<std::string> rows;
  for (int y = 0; y < v.Size.Y; ++y) {
    rows.push_back(screen.RowText(y));
  }
  return rows;
}

// On a width of 10 the centred title starts at column 4 and the bottom edge has 8 half blocks.
// With bfLeftJust the title starts at column 2: one cell of indent and one of margin.
TEST(ButtonDrawTest, TitleCentredOnTheFaceWithAHalfBlockShadow) {
  TButton b(TRect(0, 0, 10, 2), "O~K~", cmOK, bfNormal);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{
                         "    OK   \u2584", "  \u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580"}));
  TButton left(TRect(0, 0, 10, 2), "O~K~", cmOK, bfLeftJust);
  EXPECT_EQ(Rows(left)[0], "  OK     \u2584");
}

TEST(ButtonDrawTest, ADisabledButtonHasTheDisabledFace) {
  TView::DisableCommand(cmOther);
  TButton b(TRect(0, 0, 10, 2), "~G~o", cmOther, bfNormal);
  // The constructor has already read the command set, and with no owner to pass on a broadcast the
  // button stays disabled after the command is enabled again.
  TView::EnableCommand(cmOther);
  ASSERT_TRUE(b.GetState(sfDisabled));
  TScreenBuffer screen(10, 2);
  RenderView(b, screen);
  EXPECT_EQ(screen.At(1, 0).Attr, b.MapColor(4));
  // The hot key is not highlighted on a disabled face either.
  EXPECT_EQ(screen.At(4, 0).Attr, b.MapColor(4));
  // The same title in the normal state uses the pair 0x0501: entry 1 for the face and entry 5 for
  // the G at column 4.
  TButton normal(TRect(0, 0, 10, 2), "~G~o", cmOther, bfNormal);
  RenderView(normal, screen);
  EXPECT_EQ(screen.At(1, 0).Attr, normal.MapColor(1));
  EXPECT_EQ(screen.At(4, 0).Attr, normal.MapColor(5));
}

TEST(ButtonMouseTest, AClickOnTheShadowDoesNotPress) {
  ButtonRow row;
  // OK starts at column 1, so screen column 10 is its local column 9, the first one outside the
  // click rectangle.
  row.Root.PushClick(TPoint{10, 1});  // the shadow column of OK
  TEvent down = row.Root.Queue.front();
  row.Root.Queue.pop_front();
  row.Root.HandleEvent(down);
  row.Root.Queue.clear();
  EXPECT_TRUE(row.Sent().empty());
}

TEST(ButtonMouseTest, PressedOnTheFaceSendsTheCommand) {
  ButtonRow row;
  row.Root.PushClick(TPoint{5, 1});
  TEvent down = row.Root.Queue.front();
  // The press is handed over directly; whatever PushClick queued after it is left for the button's
  // tracking loop, which runs inside HandleEvent.
  row.Root.Queue.pop_front();
  row.Root.HandleEvent(down);
  EXPECT_EQ(row.Sent(), std::vector<uint16_t>{cmOK});
}

}  // namespace
