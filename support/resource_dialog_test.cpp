// Dialogs rebuilt from a small resource made here: what is refused, what a rebuilt dialog keeps
// (subviews, order, focus, data), its own event handling and help context, the list box that
// takes a placeholder's place, FindSubview, and the two block streams under the rebuild.
#include "support/resource_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>

#include "framework/controls/button.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/string_list.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"
#include "support/find_subview.h"
#include "support/keldor_types.h"
#include "support/resource_list_box.h"

namespace {

constexpr uint16_t cmProbe = 3001;

// A dialog of the program's own kind: it counts the probe commands it sees.
class TProbeDialog : public TResourceDialog {
 public:
  explicit TProbeDialog(TStream& s) : TResourceDialog(s) {}
  void HandleEvent(TEvent& event) override {
    TResourceDialog::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmProbe) {
      ++Probes;
      ClearEvent(event);
    }
  }
  int Probes = 0;
};

class TProbeListBox : public TResourceListBox {};

// "Dialog": help context 10000; subviews front to back: OK button (105), label for the list,
// the placeholder list viewer (10121) with its scroll bar, label for the input line, input line
// (10106, focused, holding "abc").
TDialog* MakeDialog() {
  auto* d = new TDialog(TRect(0, 0, 40, 14), "Probe");
  d->HelpCtx = 10000;
  auto* input = new TInputLine(TRect(3, 2, 30, 3), 40);
  input->HelpCtx = 10106;
  d->Insert(input);
  d->Insert(new TLabel(TRect(2, 1, 20, 2), "~T~ext", input));
  auto* bar = new TScrollBar(TRect(30, 4, 31, 10));
  d->Insert(bar);
  auto* placeholder = new TListViewer(TRect(3, 4, 30, 10), 2, nullptr, bar);
  placeholder->HelpCtx = 10121;
  d->Insert(placeholder);
  d->Insert(new TLabel(TRect(2, 3, 20, 4), "~L~ist", placeholder));
  auto* ok = new TButton(TRect(3, 11, 13, 13), "O~K~", cmOK, bfDefault);
  ok->HelpCtx = 105;
  d->Insert(ok);
  char data[41] = "abc";
  input->SetData(data);
  input->Select();
  return d;
}

class ResourceDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }

  void SetUp() override {
    Resource = std::make_unique<TResourceFile>(new TMemoryStream());
    std::unique_ptr<TDialog> dialog(MakeDialog());
    Resource->Put(dialog.get(), "Dialog");
    std::unique_ptr<TMenuBar> bar(
        new TMenuBar(TRect(0, 0, 80, 1),
                     *new TSubMenu("~F~ile", kbAltF) + *new TMenuItem("E~x~it", cmQuit, kbAltX)));
    Resource->Put(bar.get(), "MenuBar");
    TStrListMaker strings;
    strings.Put(24, "Writing desk top file");
    Resource->Put(&strings, "StringTable");
    std::unique_ptr<TColorDialog> colors(new TColorDialog({}));
    Resource->Put(colors.get(), "ColorDialog");
    Resource->Flush();
    ASSERT_EQ(Resource->Stream->Status, stOk);
  }

  std::unique_ptr<TResourceFile> Resource;
};

TEST_F(ResourceDialogTest, RefusesAnythingButAPlainDialog) {
  for (const char* key : {"MenuBar", "StringTable", "ColorDialog", "Missing"}) {
    EXPECT_EQ(TResourceDialog::Create<TProbeDialog>(*Resource, key), nullptr) << key;
  }
}

TEST_F(ResourceDialogTest, RebuiltDialogKeepsSubviewsOrderFocusAndData) {
  std::unique_ptr<TDialog> plain(MakeDialog());
  std::unique_ptr<TProbeDialog> dialog(TResourceDialog::Create<TProbeDialog>(*Resource, "Dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Title, "Probe");
  EXPECT_EQ(dialog->GetBounds(), plain->GetBounds());
  ASSERT_EQ(dialog->Count(), plain->Count());
  for (int i = 0; i < plain->Count(); ++i) {
    const TView& want = *plain->At(i);
    const TView& got = *dialog->At(i);
    EXPECT_EQ(typeid(got), typeid(want)) << i;
    EXPECT_EQ(got.GetBounds(), want.GetBounds()) << i;
    EXPECT_EQ(got.HelpCtx, want.HelpCtx) << i;
  }
  EXPECT_EQ(dialog->IndexOf(dialog->Current), plain->IndexOf(plain->Current));
  ASSERT_EQ(dialog->DataSize(), plain->DataSize());
  std::vector<char> want(plain->DataSize()), got(dialog->DataSize());
  plain->GetData(want.data());
  dialog->GetData(got.data());
  EXPECT_EQ(got, want);
  // The labels point at their own controls of the rebuilt dialog.
  auto* label = dynamic_cast<TLabel*>(dialog->At(1));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Link, dialog->At(2));

  TEvent probe = TEvent::Command(cmProbe);
  dialog->HandleEvent(probe);
  EXPECT_EQ(dialog->Probes, 1);
}

TEST_F(ResourceDialogTest, HelpContextAddsTheFocusedControls) {
  std::unique_ptr<TProbeDialog> dialog(TResourceDialog::Create<TProbeDialog>(*Resource, "Dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetHelpCtx(), 10000 + 10106);
  dialog->At(0)->Select();
  EXPECT_EQ(dialog->GetHelpCtx(), 10105);
  dialog->HelpCtx = 0;
  EXPECT_EQ(dialog->GetHelpCtx(), 105);
  dialog->State |= sfDragging;
  EXPECT_EQ(dialog->GetHelpCtx(), hcDragging);
}

TEST_F(ResourceDialogTest, ListBoxTakesThePlaceholdersPlace) {
  std::unique_ptr<TProbeDialog> dialog(TResourceDialog::Create<TProbeDialog>(*Resource, "Dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TResourceListBox::Create<TProbeListBox>(*dialog, 4242), nullptr);

  TView* placeholder = FindSubview(dialog.get(), 10121);
  ASSERT_NE(placeholder, nullptr);
  const TRect bounds = placeholder->GetBounds();
  const int index = dialog->IndexOf(placeholder);
  const int count = dialog->Count();
  auto* bar = dynamic_cast<TScrollBar*>(dialog->At(index + 1));
  ASSERT_NE(bar, nullptr);
  bar->SetParams(5, 0, 9, 3, 2);
  placeholder->Select();

  TProbeListBox* box = TResourceListBox::Create<TProbeListBox>(*dialog, 10121);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Owner, dialog.get());
  EXPECT_EQ(dialog->Count(), count);
  EXPECT_EQ(dialog->IndexOf(box), index);
  EXPECT_EQ(box->GetBounds(), bounds);
  EXPECT_EQ(box->HelpCtx, 10121);
  EXPECT_EQ(box->NumCols, 2);
  EXPECT_EQ(dialog->Current, box);
  EXPECT_EQ(FindSubview(dialog.get(), 10121), box);
  EXPECT_EQ(static_cast<TLabel*>(dialog->At(index - 1))->Link, box);
  ASSERT_EQ(box->VScrollBar, bar);
  EXPECT_EQ(box->HScrollBar, nullptr);
  EXPECT_EQ(bar->Value, 0);
  EXPECT_EQ(bar->Max, 0);
  EXPECT_EQ(bar->PgStep, box->Size.Y - 1);
  EXPECT_EQ(bar->ArStep, 1);

  // Tab order: from the OK button backwards the focus meets the box where the placeholder was.
  dialog->At(0)->Select();
  dialog->SelectNext(false);
  dialog->SelectNext(false);
  EXPECT_EQ(dialog->Current, box);
  // The label's hot key focuses the box.
  dialog->At(2)->Select();
  TEvent key;
  key.What = evKeyDown;
  key.KeyDown.KeyCode = kbAltL;
  dialog->SetState(sfFocused | sfActive, true);
  dialog->HandleEvent(key);
  EXPECT_EQ(dialog->Current, box);
}

// The dialog's stored focus on another control stays where it was: showing the new box once
// made the dialog pick its front-most selectable view instead.
TEST_F(ResourceDialogTest, FocusOnAnotherControlStaysThere) {
  std::unique_ptr<TProbeDialog> dialog(TResourceDialog::Create<TProbeDialog>(*Resource, "Dialog"));
  ASSERT_NE(dialog, nullptr);
  TView* placeholder = FindSubview(dialog.get(), 10121);
  ASSERT_NE(placeholder, nullptr);
  // The stored focus is the input line, behind the OK button in the list.
  TView* focused = FindSubview(dialog.get(), 10106);
  ASSERT_NE(focused, nullptr);
  ASSERT_EQ(dialog->Current, focused);
  ASSERT_NE(TResourceListBox::Create<TProbeListBox>(*dialog, 10121), nullptr);
  EXPECT_EQ(dialog->Current, focused);
}

TEST_F(ResourceDialogTest, ThePlaceholderAtTheBackLeavesTheBoxLast) {
  auto group = std::make_unique<TGroup>(TRect(0, 0, 20, 10));
  auto* placeholder = new TListViewer(TRect(1, 1, 10, 5), 1, nullptr, nullptr);
  placeholder->HelpCtx = 7;
  group->Insert(placeholder);
  group->Insert(new TButton(TRect(1, 6, 10, 8), "O~K~", cmOK, bfNormal));
  TProbeListBox* box = TResourceListBox::Create<TProbeListBox>(*group, 7);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(group->Last, box);
  EXPECT_EQ(group->Count(), 2);
}

TEST(BlockStreamTest, CountsAndHoldsExactlyTheStoredForm) {
  TSizeCountStream counter;
  counter.Write("abcde", 5);
  counter.WriteU16(1);
  EXPECT_EQ(counter.GetSize(), 7);
  EXPECT_EQ(counter.GetPos(), 0);

  TMemoryBlockStream block(4);
  ASSERT_EQ(block.Status, stOk);
  block.Write("abcd", 4);
  EXPECT_EQ(block.Status, stOk);
  block.Write("e", 1);
  EXPECT_EQ(block.Status, stWriteError);
  block.Reset();
  block.Seek(1);
  char back[4] = {};
  block.Read(back, 3);
  EXPECT_EQ(std::memcmp(back, "bcd", 3), 0);
  block.Read(back, 1);
  EXPECT_EQ(block.Status, stReadError);
  block.Reset();
  block.Seek(-1);
  block.Read(back, 1);
  EXPECT_EQ(block.Status, stReadError);
}

}  // namespace
