// TListBox, a list viewer (framework/views/list_viewer.h) over a collection whose items are
// C strings, as a TStringCollection holds them. Derived list boxes keep other items in List and
// say what they show through GetText. NewList installs a new collection and disposes of the old
// one; the box does not dispose of its last List when it is destroyed, which stays its owner's
// business (derived boxes that own their lists dispose of them in their destructors and set
// List to null) — except a collection the box read from its own stored form, which nobody else
// holds: the box disposes of that one while it still shows it. The data record is TListBoxRec:
// the collection and the focused item.
#pragma once

#include <cstdint>
#include <string>

#include "framework/views/list_viewer.h"

class TCollection;

struct TListBoxRec {
  TCollection* Items = nullptr;
  uint16_t Selection = 0;
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int aNumCols, TScrollBar* aScrollBar);
  explicit TListBox(TStream& s);
  ~TListBox() override;

  // The stored form holds the list viewer's and then the collection (Put; null for none).
  void Store(TStream& s) const override;

  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  // The item's whole text; the viewer clips it to the column when it draws.
  std::string GetText(int item, int maxLen) override;
  // Disposes of the old collection, takes ALIST (may be null), sets the range and focuses the
  // first item.
  virtual void NewList(TCollection* aList);

  TCollection* List = nullptr;

 private:
  // The collection read by the load constructor; null once NewList replaced it.
  TCollection* LoadedList = nullptr;
};
