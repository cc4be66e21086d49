// The controls' stored forms: a group of every control, written with Put and read back with Get,
// is the same (bounds, texts, commands, flags, values, the label's link, the list); and damaged
// forms load into sound objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/list_box.h"
#include "framework/controls/register_controls.h"
#include "framework/controls/static_text.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/sorted_collection.h"
#include "framework/views/group.h"
#include "framework/views/register_views.h"

namespace {

class ControlsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterObjects());
    ASSERT_TRUE(RegisterViews());
    ASSERT_TRUE(RegisterControls());
  }

  // The group written and read back.
  std::unique_ptr<TGroup> RoundTrip(const TGroup& g) {
    TMemoryStream s;
    s.Put(&g);
    EXPECT_EQ(s.Status, stOk);
    s.Seek(0);
    std::unique_ptr<TStreamable> back(s.Get());
    EXPECT_EQ(s.Status, stOk);
    auto* group = dynamic_cast<TGroup*>(back.get());
    if (group != nullptr) {
      back.release();
    }
    return std::unique_ptr<TGroup>(group);
  }
};

template <class T>
T* Nth(TGroup& g, int i) {
  T* v = dynamic_cast<T*>(g.At(i));
  EXPECT_NE(v, nullptr) << "subview " << i;
  return v;
}

TEST_F(ControlsStoreTest, EveryControlComesBackTheSame) {
  TGroup g(TRect(0, 0, 60, 20));
  auto* line = new TInputLine(TRect(11, 2, 33, 3), 40);
  auto* path = new TInputLine(TRect(11, 3, 33, 4), 4096);
  auto* label = new TLabel(TRect(2, 2, 9, 3), "~S~earch", line);
  auto* boxes = new TCheckBoxes(TRect(3, 7, 56, 13), {"~a~", "b", "c"});
  auto* radio = new TRadioButtons(TRect(3, 14, 20, 16), {"one", "two"});
  auto* button = new TButton(TRect(12, 14, 21, 16), "~S~tart", 200, bfDefault | bfGrabFocus);
  auto* text = new TStaticText(TRect(1, 17, 40, 18), "\x03The Keldor");
  auto* param = new TParamText(TRect(1, 18, 40, 19), "%s");
  auto* list = new TListBox(TRect(40, 2, 58, 10), 2, nullptr);
  auto* items = new TStringCollection(4, 4);
  items->Insert(NewStr("beta"));
  items->Insert(NewStr("alpha"));
  list->NewList(items);
  list->FocusItem(1);
  // Inserted back to front, so that the front-most (index 0) is the first line.
  for (TView* v :
       std::initializer_list<TView*>{list, param, text, button, radio, boxes, label, path, line}) {
    g.Insert(v);
  }
  line->SetText("a\xC3\xA9");
  path->SetText(std::string(300, 'p'));
  boxes->Value = 0x0005;
  boxes->Sel = 2;
  radio->Value = 1;

  std::unique_ptr<TGroup> back = RoundTrip(g);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Count(), g.Count());
  for (int i = 0; i < g.Count(); ++i) {
    TView* a = g.At(i);
    TView* b = back->At(i);
    EXPECT_EQ(typeid(*b), typeid(*a)) << i;
    EXPECT_EQ(b->GetBounds(), a->GetBounds()) << i;
    EXPECT_EQ(b->Options, a->Options) << i;
  }
  auto* line2 = Nth<TInputLine>(*back, 0);
  EXPECT_EQ(line2->Data, "a\xC3\xA9");
  EXPECT_EQ(line2->MaxLen, 40u);
  EXPECT_EQ(Nth<TInputLine>(*back, 1)->Data, std::string(300, 'p'));
  EXPECT_EQ(Nth<TInputLine>(*back, 1)->MaxLen, 4096u);
  auto* label2 = Nth<TLabel>(*back, 2);
  EXPECT_EQ(label2->Text, "~S~earch");
  EXPECT_EQ(label2->Link, line2);
  auto* boxes2 = Nth<TCheckBoxes>(*back, 3);
  EXPECT_EQ(boxes2->Strings, boxes->Strings);
  EXPECT_EQ(boxes2->Value, 0x0005);
  EXPECT_EQ(boxes2->Sel, 2);
  EXPECT_EQ(Nth<TRadioButtons>(*back, 4)->Value, 1);
  auto* button2 = Nth<TButton>(*back, 5);
  EXPECT_EQ(button2->Title, "~S~tart");
  EXPECT_EQ(button2->Command, 200);
  EXPECT_EQ(button2->Flags, bfDefault | bfGrabFocus);
  EXPECT_TRUE(button2->AmDefault);
  EXPECT_EQ(Nth<TStaticText>(*back, 6)->Text, "\x03The Keldor");
  EXPECT_EQ(Nth<TParamText>(*back, 7)->Text, "%s");
  auto* list2 = Nth<TListBox>(*back, 8);
  ASSERT_NE(list2->List, nullptr);
  EXPECT_EQ(list2->Range, 2);
  EXPECT_EQ(list2->NumCols, 2);
  EXPECT_EQ(list2->GetText(0, 10), "alpha");
  EXPECT_EQ(list2->GetText(1, 10), "beta");
  // The box leaves its last list to its owner.
  list->NewList(nullptr);
  list2->NewList(nullptr);
}

TEST_F(ControlsStoreTest, ADamagedInputLineKeepsItsPositionsInsideItsText) {
  TInputLine line(TRect(0, 0, 10, 1), 3);
  line.SetText("abc");
  TMemoryStream s;
  line.Store(s);
  std::vector<uint8_t> bytes = s.Bytes();
  // The form ends in MaxLen, four position words and the counted text "abc": make the
  // positions point far outside the text.
  ASSERT_GE(bytes.size(), 14u);
  std::fill(bytes.end() - 4 - 8, bytes.end() - 4, uint8_t{0xFF});
  TMemoryStream damaged(bytes);
  TInputLine back(damaged);
  EXPECT_LE(back.CurPos, back.Data.size());
  EXPECT_LE(back.SelEnd, back.Data.size());
  EXPECT_LE(back.SelStart, back.SelEnd);
  EXPECT_LE(back.FirstPos, back.CurPos);
}

// A list box read back with its collection disposes of it when it goes: nobody else holds it
// (the sanitizer build's leak check fails this test when it does not).
TEST_F(ControlsStoreTest, ListReadFromTheStoredFormGoesWithItsBox) {
  TGroup g(TRect(0, 0, 20, 10));
  auto* list = new TListBox(TRect(1, 1, 19, 9), 1, nullptr);
  auto* items = new TStringCollection(4, 4);
  items->Insert(NewStr("only"));
  list->NewList(items);
  g.Insert(list);
  std::unique_ptr<TGroup> back = RoundTrip(g);
  ASSERT_NE(back, nullptr);
  auto* copy = Nth<TListBox>(*back, 0);
  ASSERT_NE(copy->List, nullptr);
  EXPECT_NE(copy->List, items);
  EXPECT_EQ(copy->GetText(0, 10), "only");
  // The original's list is its owner's business, as ever.
  list->NewList(nullptr);
}

}  // namespace
