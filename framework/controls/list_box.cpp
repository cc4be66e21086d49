// TListBox: a list viewer over C-string items.
#include "framework/controls/list_box.h"

#include <cstring>

#include "framework/objects/collection.h"
#include "framework/objects/stream.h"

TListBox::TListBox(const TRect& bounds, int aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar) {
  SetRange(0);
}

TListBox::TListBox(TStream& s) : TListViewer(s) {
  TStreamable* list = s.Get();
  List = dynamic_cast<TCollection*>(list);
  if (List == nullptr) {
    // Anything but a collection in that place is a damaged form.
    delete list;
  }
  // Marks the collection as the box's own to delete, until NewList replaces it.
  LoadedList = List;
  SetRange(List != nullptr ? List->Count() : 0);
}

TListBox::~TListBox() {
  // A derived destructor that has deleted the list and set List to null fails this test, so
  // nothing is deleted twice.
  if (LoadedList != nullptr && List == LoadedList) {
    delete List;
    List = nullptr;
  }
}

void TListBox::Store(TStream& s) const {
  TListViewer::Store(s);
  s.Put(List);
}

std::size_t TListBox::DataSize() { return sizeof(TListBoxRec); }

void TListBox::GetData(void* rec) {
  TListBoxRec r;
  // Hands out the pointer, not a copy: the list stays in use by the box.
  r.Items = List;
  r.Selection = static_cast<uint16_t>(Focused);
  std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(const void* rec) {
  TListBoxRec r;
  std::memcpy(&r, rec, sizeof r);
  // The list goes first, since NewList sets the range and focuses item 0; the selection then moves
  // the focus from there.
  NewList(r.Items);
  FocusItemNum(r.Selection);
  DrawView();
}

std::string TListBox::GetText(int item, int) {
  if (List == nullptr) {
    return {};
  }
  const char* text = static_cast<const char*>(List->At(item));
  // A null item shows as empty text, as a std::string cannot be built from null.
  return text != nullptr ? std::string(text) : std::string();
}

void TListBox::NewList(TCollection* aList) {
  // Installing the current list again keeps it and only refreshes the range and focus.
  if (List != aList) {
    delete List;
    if (List == LoadedList) {
      LoadedList = nullptr;
    }
  }
  List = aList;
  SetRange(List != nullptr ? List->Count() : 0);
  if (Range > 0) {
    FocusItem(0);
  }
  DrawView();
}
