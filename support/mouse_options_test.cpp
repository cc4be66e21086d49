// The mouse options dialog as the resource stores it: its stored form, the interval following
// the scroll bar live, OK and Cancel, the reverse-buttons box, and the double-click tester.
#include "support/mouse_options.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/app/testing/app_tester.h"
#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/memory_stream.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/frame.h"
#include "framework/views/scroll_bar.h"
#include "support/keldor_types.h"

namespace {

// The dialog laid out as "MouseOptions" is.
TMouseOptionsDialog* MakeDialog() {
  auto* d = new TMouseOptionsDialog(TRect(0, 0, 34, 12), "Mouse options");
  d->Options |= ofCentered;
  auto* bar = new TScrollBar(TRect(3, 4, 30, 5));
  // The bar starts at 8 and runs from 1 to 20, with an arrow step of 1; the clamped values and the
  // key presses in the tests below rest on these numbers.
  bar->SetParams(8, 1, 20, 20, 1);
  bar->Options |= ofSelectable;
  bar->HelpCtx = 10241;
  // The order of insertion fixes the stored positions, which run the other way: Cancel is 1, OK 2,
  // the box 3, the tester 4, the label 5 and this bar 6, with the frame last.
  d->Insert(bar);
  d->Insert(new TLabel(TRect(2, 2, 21, 3), "~M~ouse double click", bar));
  d->Insert(new TDoubleClickTester(TRect(3, 3, 30, 4), "Fast       Medium      Slow"));
  auto* box = new TCheckBoxes(TRect(3, 6, 30, 7), {"~R~everse mouse buttons"});
  box->HelpCtx = 10240;
  d->Insert(box);
  d->Insert(new TButton(TRect(9, 9, 19, 11), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(21, 9, 31, 11), "Cancel", cmCancel, bfNormal));
  d->DelayScrollBar = bar;
  bar->Select();
  return d;
}

// Form holds the stored dialog, written anew for each test; the tests work on what Read makes of
// it, as the built dialog is gone when SetUp ends. MouseSettings() is shared by the whole process,
// so it is saved before and put back after each test.
class MouseOptionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }
  void SetUp() override {
    Saved = MouseSettings();
    std::unique_ptr<TMouseOptionsDialog> made(MakeDialog());
    Form.Put(made.get());
  }
  void TearDown() override { MouseSettings() = Saved; }

  // The dialog as read from the stored form, with the settings in force now.
  TMouseOptionsDialog* Read() {
    // Rewinding first lets a test read the same form several times, each time under other
    // settings.
    Form.Seek(0);
    return dynamic_cast<TMouseOptionsDialog*>(Form.Get());
  }

  TMouseSettings Saved;
  TMemoryStream Form;
};

TEST_F(MouseOptionsTest, StoresTheScrollBarsPositionAndShowsTheSettingsInForce) {
  const auto& bytes = Form.Bytes();
  // Store writes the bar's position after everything of the base class, so it is the last two
  // bytes, low byte first.
  ASSERT_GE(bytes.size(), 2u);
  // The scroll bar is the sixth subview in stored order (the frame is the seventh).
  EXPECT_EQ(bytes[bytes.size() - 2], 6);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);

  struct TCase {
    int Delay;
    int Shown;
  };
  // 8 and 3 lie within the bar's range and stay as they are, 25 is pulled down to 20 and 0 up to
  // 1. The reverse setting is on just for the delay of 3, so both states of the box are seen.
  for (const TCase c : {TCase{8, 8}, TCase{3, 3}, TCase{25, 20}, TCase{0, 1}}) {
    MouseSettings().DoubleDelay = c.Delay;
    MouseSettings().ReverseButtons = c.Delay == 3;
    std::unique_ptr<TMouseOptionsDialog> dialog(Read());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->DelayScrollBar, nullptr);
    EXPECT_EQ(dialog->DelayScrollBar->HelpCtx, 10241);
    EXPECT_EQ(dialog->DelayScrollBar->Value, c.Shown);
    EXPECT_EQ(MouseSettings().DoubleDelay, c.Shown);
    // The saved value is the interval before clamping, 25 and not 20 in the third case.
    EXPECT_EQ(dialog->SavedDelay, c.Delay);
    ASSERT_NE(dialog->ReverseBox, nullptr);
    EXPECT_EQ(dialog->ReverseBox->Value, c.Delay == 3 ? 1 : 0);
    // At counts from 0, so the tester in stored position 4 is At(3).
    EXPECT_FALSE(static_cast<TDoubleClickTester*>(dialog->At(3))->Toggled);
  }
}

TEST_F(MouseOptionsTest, TheIntervalFollowsTheBarAndOnlyOkKeepsIt) {
  struct TCase {
    const char* What;
    uint16_t EndKey;
    uint16_t Result;
  };
  const TCase cases[] = {
      {"OK by Enter", kbEnter, cmOK},
      {"Esc", kbEsc, cmCancel},
  };
  for (const TCase& c : cases) {
    MouseSettings().DoubleDelay = 25;
    MouseSettings().ReverseButtons = false;
    TAppTester tester;
    // The bar shows 20 (the interval clamped); two steps left, then the box by its hot key.
    tester.Key(kbLeft);
    tester.Key(kbLeft);
    tester.Key(kbAltR);
    // The keys are handed over before Run, so the dialog finds them waiting and the end key closes
    // it without further input.
    tester.Key(c.EndKey);
    uint16_t result = 0;
    int delayWhileOpen = -1;
    bool reverseWhileOpen = false;
    TMouseOptionsDialog* dialog = Read();
    ASSERT_NE(dialog, nullptr);
    tester.Run([&] {
      result = tester.App().ExecView(dialog);
      // The controls are read once ExecView has returned. EndModal restores the settings but not
      // the controls, so the bar still shows 18 even after Esc.
      delayWhileOpen = dialog->DelayScrollBar->Value;
      reverseWhileOpen = dialog->ReverseBox->Value != 0;
      delete dialog;
    });
    EXPECT_EQ(result, c.Result) << c.What;
    EXPECT_EQ(delayWhileOpen, 18) << c.What;
    EXPECT_TRUE(reverseWhileOpen) << c.What;
    // Esc brings back 25, the interval from before the dialog was read, and not the 20 it was
    // clamped to.
    EXPECT_EQ(MouseSettings().DoubleDelay, c.Result == cmOK ? 18 : 25) << c.What;
    EXPECT_EQ(MouseSettings().ReverseButtons, c.Result == cmOK) << c.What;
  }
}

TEST_F(MouseOptionsTest, TesterFlipsOnDoubleClicksOnly) {
  TDoubleClickTester tester(TRect(3, 3, 30, 4), "Fast       Medium      Slow");
  TEvent press;
  press.What = evMouseDown;
  // The point lies inside the tester, whose bounds cover columns 3 to 29 of row 3.
  press.Mouse.Where = {5, 3};
  tester.HandleEvent(press);
  EXPECT_EQ(press.What, evNothing);
  EXPECT_FALSE(tester.Toggled);
  // Handling cleared the event, so What has to be set again before each further press. DoubleClick
  // keeps its value, which makes the third press a double click too.
  press.What = evMouseDown;
  press.Mouse.DoubleClick = true;
  tester.HandleEvent(press);
  EXPECT_TRUE(tester.Toggled);
  press.What = evMouseDown;
  tester.HandleEvent(press);
  EXPECT_FALSE(tester.Toggled);

  TMemoryStream stream;
  // Set before storing, so that the false read back shows that the flag does not travel with the
  // stored form.
  tester.Toggled = true;
  stream.Put(&tester);
  stream.Seek(0);
  std::unique_ptr<TStreamable> back(stream.Get());
  auto* read = dynamic_cast<TDoubleClickTester*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Text, tester.Text);
  EXPECT_FALSE(read->Toggled);
}

}  // namespace
