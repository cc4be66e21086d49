// Tests of TDialog: Esc and Enter, the modal ends and Valid, the data record of its controls in
// order (the search dialog's 193 bytes), palettes, and the stored form of a whole dialog.
#include "framework/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/register_controls.h"
#include "framework/controls/static_text.h"
#include "framework/controls/testing/event_root.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/register_dialogs.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/views/register_views.h"

namespace {

// Each test builds a small dialog, usually the TSearchLike fixture, and drives it through the same
// calls a program would use: SetData and GetData for the record, ExecView for a modal run, or
// HandleEvent for one event. In modal tests the input is queued in a TEventRoot before the run
// starts, so the queued order is the order the dialog sees. The fixture's control sizes and
// insertion order fix the 193-byte record, so the byte offsets and the storage test depend on them
// too.
constexpr uint16_t cmStartSearch = 200;

// A dialog laid out as the search dialog: three input lines and the option boxes as data
// controls, labels and buttons, the first input line focused.
struct TSearchLike {
  // The unique_ptr owns the dialog; the raw control pointers below are handed to it by Insert and
  // are never deleted by this struct.
  std::unique_ptr<TDialog> Dialog = std::make_unique<TDialog>(TRect(6, 3, 65, 20), "Keldor");
  TInputLine* Search = new TInputLine(TRect(11, 2, 33, 3), 40);
  TInputLine* Mask = new TInputLine(TRect(11, 4, 56, 5), 128);
  // Box 0 is bit 0 of Value, so "Line numbers", the eighth string, is bit 7 and "Ignore Case" is
  // bit 8. The order of the strings is therefore part of the data format.
  TCheckBoxes* Options = new TCheckBoxes(
      TRect(3, 7, 56, 13),
      {"regular expression search", "match count only", "Non-matching lines only",
       "search subdirectories", "Update default options", "UNIX output format", "File names only",
       "Line numbers", "Ignore Case", "Verbose ", "Word Search "});
  TInputLine* Set = new TInputLine(TRect(39, 12, 56, 13), 20);
  TButton* Start = new TButton(TRect(12, 14, 21, 16), "~S~tart", cmStartSearch, bfDefault);
  TButton* Cancel = new TButton(TRect(46, 14, 56, 16), "~C~ancel", cmCancel, bfNormal);

  // Insertion order decides the record's order: Search, Mask, Options, Set. Each label follows its
  // control because it needs the pointer as its link; labels and buttons add no bytes.
  TSearchLike() {
    TDialog& d = *Dialog;
    d.Insert(Search);
    d.Insert(new TLabel(TRect(2, 2, 9, 3), "~S~earch", Search));
    d.Insert(Mask);
    d.Insert(new TLabel(TRect(2, 4, 10, 5), "~F~ile(s)", Mask));
    d.Insert(Options);
    d.Insert(new TLabel(TRect(2, 6, 10, 7), "~O~ptions", Options));
    d.Insert(Set);
    d.Insert(new TLabel(TRect(38, 12, 42, 13), "Set", Set));
    d.Insert(Start);
    d.Insert(Cancel);
    d.SetCurrent(Search, TView::normalSelect);
  }
};

// The record is 41 + 129 + 2 + 21 = 193 bytes: each input line takes its maximum length plus a
// length byte, and the check boxes take a 16-bit word. The fields therefore start at 0, 41, 170
// and 172.
TEST(DialogRecordTest, TheSearchDialogExchangesItsControlsInTabOrder) {
  TSearchLike s;
  ASSERT_EQ(s.Dialog->DataSize(), 193u);
  std::vector<uint8_t> rec(193, 0);
  rec[0] = 5;
  std::memcpy(&rec[1], "begin", 5);
  rec[41] = 5;
  std::memcpy(&rec[42], "*.PAS", 5);
  rec[170] = 0x81;  // r and n
  rec[171] = 0x00;
  // The length byte rules: only six of the literal's eight characters are copied, and Set must
  // come back as "[a-z0-".
  rec[172] = 6;
  std::memcpy(&rec[173], "[a-z0-9]", 6);
  s.Dialog->SetData(rec.data());
  EXPECT_EQ(s.Search->Data, "begin");
  EXPECT_EQ(s.Mask->Data, "*.PAS");
  EXPECT_EQ(s.Options->Value, 0x0081);
  EXPECT_EQ(s.Set->Data, "[a-z0-");
  // The 0xEE filling shows up in the comparison wherever GetData leaves a byte unwritten.
  std::vector<uint8_t> out(193, 0xEE);
  s.Dialog->GetData(out.data());
  // GetData writes the counted strings with their unused bytes cleared.
  std::vector<uint8_t> expected = rec;
  // Set's text starts at 173 and is six long, so its unused tail runs from 179 to the end.
  std::fill(expected.begin() + 179, expected.end(), 0);
  EXPECT_EQ(out, expected);
}

// Runs the dialog modally in a root with the queued keys; returns the end command.
uint16_t RunModal(TEventRoot& root, TDialog* dialog) {
  // The root gets a plain pointer, so the caller's unique_ptr still owns the dialog after the run.
  uint16_t result = root.ExecView(dialog);
  EXPECT_FALSE(root.RanDry);
  return result;
}

TEST(DialogKeysTest, EscEndsWithCancel) {
  TEventRoot root;
  TSearchLike s;
  root.PushKey(kbEsc);
  EXPECT_EQ(RunModal(root, s.Dialog.get()), cmCancel);
}

// Enter travels as the cmDefault broadcast, which Start answers with cmStartSearch. That is not
// one of the commands that end a TDialog, so the run goes on until Alt+K presses OK.
TEST(DialogKeysTest, EnterInAnInputLinePressesTheDefaultButton) {
  TEventRoot root;
  TSearchLike s;
  s.Dialog->Insert(new TButton(TRect(1, 14, 10, 16), "O~K~", cmOK, bfNormal));
  s.Dialog->SetCurrent(s.Search, TView::normalSelect);
  root.PushText("abc");
  root.PushKey(kbEnter);
  // Start is the default: its command arrives; then OK (its hot key) ends the run.
  root.PushKey(kbAltK);
  std::vector<uint16_t> commands;
  struct TSpy : TView {
    std::vector<uint16_t>* Commands;
    TSpy(std::vector<uint16_t>* c) : TView(TRect(0, 0, 1, 1)), Commands(c) {
      // Post-processing lets the spy see commands although it never has the focus. It also sees
      // cmOK, because TDialog passes an event to its subviews before it ends the run and clears
      // the event.
      Options |= ofPostProcess;
      EventMask |= evCommand;
    }
    void HandleEvent(TEvent& e) override {
      if (e.What == evCommand) {
        Commands->push_back(e.Message.Command);
      }
    }
  };
  s.Dialog->Insert(new TSpy(&commands));
  // Search is made current again after the last insertion, so that the typed "abc" goes into it.
  s.Dialog->SetCurrent(s.Search, TView::normalSelect);
  EXPECT_EQ(RunModal(root, s.Dialog.get()), cmOK);
  EXPECT_EQ(s.Search->Data, "abc");
  EXPECT_EQ(commands, (std::vector<uint16_t>{cmStartSearch, cmOK}));
}

// Alt+F is the hot key of the "~F~ile(s)" label, whose link is Mask, so the focus must move there
// from Search.
TEST(DialogKeysTest, HotKeysOfLabelsMoveTheFocus) {
  TEventRoot root;
  TSearchLike s;
  // Ownership passes to the root here; the fixture's control pointers stay usable while the root
  // lives.
  root.Insert(s.Dialog.release());
  TDialog* d = static_cast<TDialog*>(root.First());
  TEvent e = TEvent::Key(kbAltF);
  root.HandleEvent(e);
  EXPECT_EQ(d->Current, d->At(d->IndexOf(d->Current)));
  EXPECT_TRUE(dynamic_cast<TInputLine*>(d->Current) != nullptr);
  // Of the three input lines only Mask has the maximum length 128, which identifies it.
  EXPECT_EQ(static_cast<TInputLine*>(d->Current)->MaxLen, 128u);
}

// A control that refuses to let the dialog end with OK.
class TRefusingLine : public TInputLine {
 public:
  using TInputLine::TInputLine;
  bool Valid(uint16_t command) override { return command != cmOK; }
};

// The refused cmOK must leave the dialog running, so that the Esc queued behind it is read and
// gives the result. Had cmOK been accepted, the result would be cmOK and the key would still be in
// the queue. The line is never asked about cmCancel, since TDialog::Valid answers that itself.
TEST(DialogValidTest, OkWaitsForValidButCancelAlwaysEnds) {
  TEventRoot root;
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "Check");
  dialog->Insert(new TRefusingLine(TRect(2, 2, 20, 3), 10));
  root.PushCommand(cmOK);
  root.PushKey(kbEsc);
  EXPECT_EQ(RunModal(root, dialog.get()), cmCancel);
  EXPECT_TRUE(root.Queue.empty());
}

// The dialog is inserted, not executed, so sfModal is not set and TDialog must leave cmOK
// uncleared for its owner.
TEST(DialogValidTest, OutsideAModalRunTheEndCommandsPassOn) {
  TEventRoot root;
  auto* dialog = new TDialog(TRect(0, 0, 30, 8), "Modeless");
  root.Insert(dialog);
  TEvent e = TEvent::Command(cmOK);
  dialog->HandleEvent(e);
  EXPECT_EQ(e.What, evCommand);
}

TEST(DialogLookTest, FlagsAndPalettes) {
  TDialog d(TRect(0, 0, 30, 8), "Look");
  EXPECT_EQ(d.Flags, wfMove | wfClose);
  EXPECT_EQ(d.Palette, dpGrayDialog);
  EXPECT_EQ(&d.GetPalette(), &GrayDialogPalette());
  // The gray dialog's entries are the application's 32..63.
  EXPECT_EQ(GrayDialogPalette().Size(), 32u);
  // Palette entries count from 1: the first byte is 0x20 = 32 and the last 0x3F = 63.
  EXPECT_EQ(GrayDialogPalette()[1], 32);
  EXPECT_EQ(GrayDialogPalette()[32], 63);
  // GetPalette looks at the field on each call, so assigning it is enough to switch. Comparing
  // addresses proves that the shared palette is returned and not a copy.
  d.Palette = dpBlueDialog;
  EXPECT_EQ(&d.GetPalette(), &BlueDialogPalette());
  d.Palette = dpCyanDialog;
  EXPECT_EQ(&d.GetPalette(), &CyanDialogPalette());
}

// The dialog is 51 by 16 in an 80 by 25 root: (80 - 51) / 2 gives column 14 and (25 - 16) / 2
// gives row 4, both rounded down. The option has to be set before Insert, which does the centring.
TEST(DialogLookTest, ACentredDialogIsCentredWhereItIsInserted) {
  TEventRoot root(TRect(0, 0, 80, 25));
  auto* d = new TDialog(TRect(14, 3, 65, 19), "Window List ");
  d->Options |= ofCentered;
  root.Insert(d);
  EXPECT_EQ(d->GetBounds(), TRect(14, 4, 65, 20));
}

// The stream creates objects through the type registry, so views, controls and dialogs are all
// registered first. Values that differ from the fixture's defaults are then set, to show that they
// come from the stream and not from a constructor.
TEST(DialogStoreTest, ADialogWrittenAndReadBackIsTheSame) {
  ASSERT_TRUE(RegisterObjects());
  ASSERT_TRUE(RegisterViews());
  ASSERT_TRUE(RegisterControls());
  ASSERT_TRUE(RegisterDialogs());
  TSearchLike s;
  s.Dialog->Options |= ofCentered;
  s.Mask->SetText("*.PAS");
  s.Options->Value = 0x0100;
  s.Dialog->SetCurrent(s.Mask, TView::normalSelect);
  TMemoryStream stream;
  stream.Put(s.Dialog.get());
  ASSERT_EQ(stream.Status, stOk);
  stream.Seek(0);
  std::unique_ptr<TStreamable> object(stream.Get());
  ASSERT_EQ(stream.Status, stOk);
  auto* back = dynamic_cast<TDialog*>(object.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Title, "Keldor");
  EXPECT_EQ(back->GetBounds(), s.Dialog->GetBounds());
  EXPECT_EQ(back->Flags, s.Dialog->Flags);
  EXPECT_EQ(back->Options, s.Dialog->Options);
  EXPECT_EQ(back->Palette, s.Dialog->Palette);
  // The counts must agree before the loop, which uses one index for both dialogs.
  ASSERT_EQ(back->Count(), s.Dialog->Count());
  for (int i = 0; i < back->Count(); ++i) {
    TView* a = s.Dialog->At(i);
    TView* b = back->At(i);
    EXPECT_EQ(typeid(*a), typeid(*b)) << i;
    EXPECT_EQ(a->GetBounds(), b->GetBounds()) << i;
    if (auto* la = dynamic_cast<TLabel*>(a)) {
      auto* lb = dynamic_cast<TLabel*>(b);
      ASSERT_NE(lb, nullptr);
      EXPECT_EQ(lb->Text, la->Text);
      // The two dialogs hold different objects, so links and the current view are compared by
      // position instead of by pointer.
      EXPECT_EQ(back->IndexOf(lb->Link), s.Dialog->IndexOf(la->Link)) << i;
    }
    if (auto* ba = dynamic_cast<TButton*>(a)) {
      auto* bb = dynamic_cast<TButton*>(b);
      EXPECT_EQ(bb->Title, ba->Title);
      EXPECT_EQ(bb->Command, ba->Command);
      EXPECT_EQ(bb->Flags, ba->Flags);
    }
  }
  EXPECT_EQ(back->IndexOf(back->Current), s.Dialog->IndexOf(s.Mask));
  // The data comes back with the controls.
  std::vector<uint8_t> a(193), b(193);
  s.Dialog->GetData(a.data());
  back->GetData(b.data());
  EXPECT_EQ(a, b);
}

}  // namespace
