// Tests of TListBox: the record (collection and focused item), NewList taking over and disposing
// of lists, and what it shows.
#include "framework/controls/list_box.h"

#include <gtest/gtest.h>

#include "framework/objects/sorted_collection.h"
#include "framework/views/testing/render_view.h"

namespace {

// The tests pass their items in alphabetical order, so an item's index is its place in the call
// even if the collection sorts.
TStringCollection* Strings(std::initializer_list<const char*> items) {
  auto* list = new TStringCollection(4, 4);
  for (const char* item : items) {
    list->Insert(NewStr(item));
  }
  return list;
}

TEST(ListBoxTest, TheRecordCarriesTheListAndTheFocusedItem) {
  TListBox box(TRect(0, 0, 20, 5), 1, nullptr);
  EXPECT_EQ(box.DataSize(), sizeof(TListBoxRec));
  TListBoxRec in;
  in.Items = Strings({"alpha", "beta", "gamma"});
  in.Selection = 2;
  box.SetData(&in);
  EXPECT_EQ(box.List, in.Items);
  EXPECT_EQ(box.Range, 3);
  // SetData also runs NewList, which focuses item 0, so a 2 here shows that the selection was
  // applied last.
  EXPECT_EQ(box.Focused, 2);
  TListBoxRec out;
  box.GetData(&out);
  EXPECT_EQ(out.Items, in.Items);
  EXPECT_EQ(out.Selection, 2);
  // The destructor leaves alone a list the box was given, so the test has the box dispose of it
  // here.
  box.NewList(nullptr);
}

TEST(ListBoxTest, NewListDisposesOfTheOldOneAndFocusesTheFirstItem) {
  TListBox box(TRect(0, 0, 20, 5), 1, nullptr);
  box.NewList(Strings({"a", "b"}));
  // Moves the focus off item 0, so that the 0 expected below can only come from NewList.
  box.FocusItem(1);
  // Under the sanitizers a list that is not disposed of shows as a leak.
  box.NewList(Strings({"c"}));
  EXPECT_EQ(box.Range, 1);
  EXPECT_EQ(box.Focused, 0);
  EXPECT_EQ(box.GetText(0, 20), "c");
  EXPECT_EQ(box.GetText(5, 20), "");
  // Passing the list already shown must not delete it; the text is read again to prove that.
  box.NewList(box.List);
  EXPECT_EQ(box.GetText(0, 20), "c");
  box.NewList(nullptr);
  EXPECT_EQ(box.Range, 0);
  EXPECT_EQ(box.GetText(0, 20), "");
}

TEST(ListBoxTest, ShowsItsItemsInColumns) {
  // Two rows and two columns: items run down the first column, so "gamma", the third, lands at the
  // top of the second.
  TListBox box(TRect(0, 0, 20, 2), 2, nullptr);
  box.NewList(Strings({"alpha", "beta", "gamma"}));
  TScreenBuffer screen(20, 2);
  RenderView(box, screen);
  EXPECT_NE(screen.RowText(0).find("alpha"), std::string::npos);
  EXPECT_NE(screen.RowText(1).find("beta"), std::string::npos);
  EXPECT_NE(screen.RowText(0).find("gamma"), std::string::npos);
  box.NewList(nullptr);
}

}  // namespace
