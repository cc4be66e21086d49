// Tests of the message box: the option word gives the title and the buttons with their commands
// (one table), the first button has the focus and answers Enter, hot keys and Esc answer too, and
// the box is centred and grows with its text.
#include "framework/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/controls/button.h"
#include "framework/controls/static_text.h"
#include "framework/controls/testing/event_root.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/dialog.h"

namespace {

// What the running message box looked like.
struct TSeen {
  // Title and texts are copies, because the dialog is destroyed before MessageBox returns and the
  // test reads them afterwards.
  std::string Title;
  std::vector<std::pair<std::string, uint16_t>> Buttons;  // left to right
  std::string Focused;
  std::string Text;
  TRect Bounds;
};

// Runs message boxes inside a TEventRoot with queued events. A test queues its keys, calls
// MessageBox, which blocks until the box is answered, and then checks both the result and what
// Look recorded in Seen while the box was up.
class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    MessageBoxOwner() = &Root;
    // By the first request for an event the box is complete and running, with its focus set; after
    // the call there is no dialog left to look at.
    Root.OnFirstGetEvent = [this] { Look(); };
  }
  // Root is destroyed with the fixture, so the global owner must not go on pointing to it.
  void TearDown() override { MessageBoxOwner() = nullptr; }

  void Look() {
    auto* dialog = dynamic_cast<TDialog*>(Root.Current);
    ASSERT_NE(dialog, nullptr);
    Seen.Title = dialog->Title;
    Seen.Bounds = dialog->GetBounds();
    std::vector<TButton*> buttons;
    for (int i = 0; i < dialog->Count(); ++i) {
      if (auto* b = dynamic_cast<TButton*>(dialog->At(i))) {
        buttons.push_back(b);
      } else if (auto* t = dynamic_cast<TStaticText*>(dialog->At(i))) {
        Seen.Text = t->Text;
      }
    }
    // The order of the subviews in the group need not be the order on the screen, so the buttons
    // are sorted by column before they are compared.
    std::sort(buttons.begin(), buttons.end(),
              [](TButton* a, TButton* b) { return a->Origin.X < b->Origin.X; });
    for (TButton* b : buttons) {
      Seen.Buttons.emplace_back(b->Title, b->Command);
      if (b->GetState(sfFocused)) {
        Seen.Focused = b->Title;
      }
    }
  }

  TEventRoot Root;
  TSeen Seen;
};

struct OptionCase {
  const char* Name;
  uint16_t Options;
  const char* Title;
  std::vector<std::pair<std::string, uint16_t>> Buttons;
};

// The numeric words split into kind and buttons: 0x0401 is Error (1) with OK (0x400), and 0x0B03
// is Confirm (3) with Yes, No and Cancel (0x100 + 0x200 + 0x800). The button lists follow the
// order on the screen, left to right.
const OptionCase kOptionCases[] = {
    {"ErrorWithOK", 0x0401, "Error", {{"O~K~", cmOK}}},
    {"ConfirmYesNoCancel",
     0x0B03,
     "Confirm",
     {{"~Y~es", cmYes}, {"~N~o", cmNo}, {"Cancel", cmCancel}}},
    {"WarningYesNo",
     mfWarning | mfYesButton | mfNoButton,
     "Warning",
     {{"~Y~es", cmYes}, {"~N~o", cmNo}}},
    {"InformationOKCancel",
     mfInformation | mfOKCancel,
     "Information",
     {{"O~K~", cmOK}, {"Cancel", cmCancel}}},
    {"AllFourButtons",
     mfConfirmation | 0x0F00,
     "Confirm",
     {{"~Y~es", cmYes}, {"~N~o", cmNo}, {"O~K~", cmOK}, {"Cancel", cmCancel}}},
};

class MessageBoxOptionTest : public MessageBoxTest,
                             public testing::WithParamInterface<OptionCase> {};

TEST_P(MessageBoxOptionTest, TitleButtonsAndEnterOnTheFirst) {
  const OptionCase& c = GetParam();
  // The key is queued before the call, as MessageBox does not return until something closes the
  // box.
  Root.PushKey(kbEnter);
  uint16_t result = MessageBox("Something happened", c.Options);
  EXPECT_FALSE(Root.RanDry);
  EXPECT_EQ(Seen.Title, c.Title);
  EXPECT_EQ(Seen.Buttons, c.Buttons);
  EXPECT_EQ(Seen.Focused, c.Buttons.front().first);
  EXPECT_EQ(result, c.Buttons.front().second);
  // The dialog is gone again.
  EXPECT_EQ(Root.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Options, MessageBoxOptionTest, testing::ValuesIn(kOptionCases),
                         [](const auto& p) { return std::string(p.param.Name); });

struct AnswerCase {
  const char* Name;
  std::vector<TEvent> Keys;
  uint16_t Result;
};

// Every case runs with the option word 0x0B03, so the buttons are Yes, No and Cancel with the
// focus on Yes. Tab therefore leads to No, and the space bar answers cmYes.
const AnswerCase kAnswerCases[] = {
    {"EscCancels", {TEvent::Key(kbEsc)}, cmCancel},
    {"AltHotKey", {TEvent::Key(kbAltN)}, cmNo},
    {"PlainHotKey", {TEvent::Key(KeyCodeOf('n'))}, cmNo},
    {"TabThenEnterPressesTheNextButton", {TEvent::Key(kbTab), TEvent::Key(kbEnter)}, cmNo},
    {"SpacePressesTheFocusedButton", {TEvent::Key(KeyCodeOf(' '))}, cmYes},
};

class MessageBoxAnswerTest : public MessageBoxTest,
                             public testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswerTest, KeysAnswer) {
  for (const TEvent& e : GetParam().Keys) {
    Root.Queue.push_back(e);
  }
  EXPECT_EQ(MessageBox("File x already exists ! Overwrite ?", 0x0B03), GetParam().Result);
  EXPECT_FALSE(Root.RanDry);
}

INSTANTIATE_TEST_SUITE_P(Answers, MessageBoxAnswerTest, testing::ValuesIn(kAnswerCases),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(MessageBoxTest, AShortTextGetsTheClassicBoxCentred) {
  Root.PushKey(kbEnter);
  MessageBox("Invalid directory.", 0x0401);
  // In the root of 80 by 25 cells a box of 40 by 9 starts at (80 - 40) / 2 = 20 and (25 - 9) / 2 =
  // 8, which puts its far corner at 60, 17.
  EXPECT_EQ(Seen.Bounds, TRect(20, 8, 60, 17));
  // Every line is centred.
  EXPECT_EQ(Seen.Text, "\x03Invalid directory.");
}

TEST_F(MessageBoxTest, TheCommandLineLengthMessageFitsTheClassicBox) {
  Root.PushKey(kbEnter);
  MessageBox(
      "DOS can only handle commandline parameter up to 128 characters !Use Update field to "
      "reduce length ! ",
      0x0401);
  // The classic box leaves 40 - 5 = 35 columns and 9 - 5 = 4 rows for text; these 100 characters
  // need at least three rows, so the box must not grow.
  EXPECT_EQ(Seen.Bounds.Size(), (TPoint{40, 9}));
}

TEST_F(MessageBoxTest, ALongTextWidensTheBoxThenAddsRows) {
  std::string name(300, 'n');
  // A blank at every eleventh place makes words of ten letters, so that the text can be wrapped
  // between words.
  for (std::size_t i = 10; i < name.size(); i += 11) {
    name[i] = ' ';
  }
  Root.PushKey(kbEnter);
  MessageBox("Could not create " + name + " !", 0x0401);
  // The message has 319 characters, but four rows of 80 - 5 = 75 columns hold only 300. Widening
  // alone cannot help, so the width reaches its limit and rows are added, up to the owner's
  // height.
  EXPECT_EQ(Seen.Bounds.Size().X, 80);
  EXPECT_GT(Seen.Bounds.Size().Y, 9);
  EXPECT_LE(Seen.Bounds.Size().Y, 25);
}

TEST_F(MessageBoxTest, NewLinesAreCentredToo) {
  Root.PushKey(kbEnter);
  MessageBox("first\nsecond", 0x0402);
  // The literal is split because a hex escape takes every hex digit that follows: "\x03first"
  // would read the "f" as part of the number.
  EXPECT_EQ(Seen.Text,
            "\x03"
            "first\n\x03second");
}

TEST_F(MessageBoxTest, ParametersFillTheFormat) {
  Root.PushKey(kbEnter);
  // The format is filled before the text is centred and measured, so the box is sized for the
  // final wording.
  MessageBox("Could not create %s !", {std::string_view("keldor.dsk")}, 0x0401);
  EXPECT_EQ(Seen.Text,
            "\x03"
            "Could not create keldor.dsk !");
}

TEST(MessageBoxOwnerTest, WithoutAnOwnerTheAnswerIsCancel) {
  // This test has no fixture and therefore no root; the call must return at once, without building
  // a dialog.
  MessageBoxOwner() = nullptr;
  EXPECT_EQ(MessageBox("nobody listens", mfConfirmation | mfYesButton), cmCancel);
}

}  // namespace
