// TWindowListDialog and its list box: building the list from the desktop, Delete and OK.
#include "app/window_list_dialog.h"

#include "app/keldor_commands.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/window.h"
#include "support/help_contexts.h"

namespace {}  // namespace

// Lists the desktop's views that answer a query command, and lets the user bring one forward or
// close it. Create loads the dialog, attaches the list box and has RefreshList fill it;
// HandleEvent then acts on the focused entry. The box owns its list, freed here or when NewList
// replaces it, and entries hold plain view pointers, so the list is rebuilt after each close
// request.
TWindowListBox::~TWindowListBox() {
  delete List;
  List = nullptr;
}

void TWindowListBox::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && event.Mouse.DoubleClick) {
    // The first click already moved the highlight; the Enter presses the dialog's OK.
    PutEvent(TEvent::Key(kbEnter));
    // The queued Enter arrives as an event of its own; clearing this one keeps the click from
    // being handled twice.
    ClearEvent(event);
    return;
  }
  TResourceListBox::HandleEvent(event);
}

std::string TWindowListBox::GetText(int item, int) {
  if (List == nullptr) {
    return std::string();
  }
  auto* entry = static_cast<TWindowEntry*>(List->At(item));
  auto* window = entry != nullptr ? dynamic_cast<TWindow*>(entry->Window) : nullptr;
  // A listed view that is no TWindow keeps its row but shows blank, so row numbers still match
  // list positions.
  if (window == nullptr) {
    return std::string();
  }
  return window->Title;
}

// Takes ownership of aList. Passing the current list again does not delete it but renews range and
// drawing; null empties the box.
void TWindowListBox::NewList(TCollection* aList) {
  if (List != aList) {
    delete List;
  }
  List = aList;
  SetRange(List != nullptr ? List->Count() : 0);
  DrawView();
}

void TWindowListBox::RefreshList() {
  auto* list = new TCollection(5, 5);
  if (TProgram::DeskTop != nullptr) {
    TProgram::DeskTop->ForEach([list](TView* view) {
      TEvent query = TEvent::Command(cmWindowListQuery);
      view->HandleEvent(query);
      // A view answers by clearing the query; one that leaves it untouched is not listed.
      if (query.What == evNothing) {
        list->Insert(new TWindowEntry(view));
      }
    });
  }
  NewList(list);
}

TView* TWindowListBox::FocusedWindow() const {
  // Covers the empty list too: with Count 0 and Focused 0, 0 >= 0 gives null.
  if (List == nullptr || Focused < 0 || Focused >= List->Count()) {
    return nullptr;
  }
  return static_cast<TWindowEntry*>(List->At(Focused))->Window;
}

TWindowListDialog* TWindowListDialog::Create(TResourceFile& resource) {
  auto* dialog = TResourceDialog::Create<TWindowListDialog>(resource, "WindowList");
  if (dialog == nullptr) {
    return nullptr;
  }
  dialog->ListBox = TResourceListBox::Create<TWindowListBox>(*dialog, hcWindowListBox);
  if (dialog->ListBox == nullptr) {
    delete dialog;
    return nullptr;
  }
  dialog->ListBox->RefreshList();
  // Starts on the second row when there is one: a range of 2 gives item 1, a range of 1 or 0 gives
  // item 0.
  dialog->ListBox->FocusItemNum(dialog->ListBox->Range > 1 ? 1 : 0);
  return dialog;
}

TWindowListDialog::TWindowListDialog(TStream& s) : TResourceDialog(s) {}

void TWindowListDialog::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbDel) {
    // Rewriting the key as a command gives both a single path through the switch below.
    event = TEvent::Command(cmDeleteWindowEntry);
  }
  if (event.What == evCommand && ListBox != nullptr) {
    switch (event.Message.Command) {
      case cmDeleteWindowEntry:
        if (TView* window = ListBox->FocusedWindow()) {
          // The window may refuse (its Valid says no) and stay; the new list shows it again.
          Message(window, evCommand, cmClose, nullptr);
          ListBox->RefreshList();
        }
        ClearEvent(event);
        return;
      case cmOK:
        // Row 0 closes the dialog without selecting anything; a later row has its window selected
        // before the modal state ends.
        if (ListBox->Focused > 0) {
          if (TView* window = ListBox->FocusedWindow()) {
            window->Select();
          }
        }
        EndModal(cmOK);
        ClearEvent(event);
        return;
      default:
        break;
    }
  }
  TResourceDialog::HandleEvent(event);
}
