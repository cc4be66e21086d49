// TWindowListDialog, the stored "WindowList" rebuilt as Keldor's window list: a list of the
// desktop's listable windows (those that consume cmWindowListQuery: the search dialogs of
// search_dialog.h and the result windows of result_window.h), front-most first. OK (or Enter,
// or a double click, or the button titled "Help", which carries cmOK too) brings the
// highlighted window to the front; Delete (the button or the Del key) closes it and the list
// is rebuilt while the dialog stays open. The application (keldor_app.h) runs it for
// cmWindowList.
#pragma once

#include <string>

#include "framework/objects/object.h"
#include "support/resource_dialog.h"
#include "support/resource_list_box.h"

class TView;

// One listed window. The window is the desktop's; the entry never owns it.
class TWindowEntry : public TObject {
 public:
  explicit TWindowEntry(TView* AWindow) : Window(AWindow) {}
  TView* Window = nullptr;
};

// The list of TWindowEntry items, owned by the box.
class TWindowListBox : public TResourceListBox {
 public:
  ~TWindowListBox() override;

  void HandleEvent(TEvent& event) override;
  // The window's title, and for a result window its search text after two blanks (every result
  // window carries the same title); "" for a window without a title. The dialog is made wide
  // enough for the longest entry, as far as the desktop allows.
  std::string GetText(int item, int maxLen) override;
  // As TListBox's, but the highlight stays where it is (clamped to the new range).
  void NewList(TCollection* aList) override;

  // Builds a fresh list from the desktop, front-most window first.
  void RefreshList();
  // The window of the highlighted entry; null when the list is empty.
  TView* FocusedWindow() const;
};

class TWindowListDialog : public TResourceDialog {
 public:
  // Null when RESOURCE holds no plain dialog under "WindowList" or it has no list to replace.
  static TWindowListDialog* Create(TResourceFile& resource);
  explicit TWindowListDialog(TStream& s);

  void HandleEvent(TEvent& event) override;

  TWindowListBox* ListBox = nullptr;
};
