// TWindowListDialog and its list box: building the list from the desktop, Delete and OK.
#include "app/dialogs/window_list_dialog.h"

#include <algorithm>

#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "framework/views/window.h"
#include "support/help_contexts.h"
#include "support/keldor_commands.h"

namespace {

// Between a result window's title and its search text.
constexpr char kSearchGap[] = "  ";

// Widens DIALOG by EXTRA columns: the list and the frame grow, what stands right of the list (its
// scroll bar, the buttons) moves along.
void Widen(TWindowListDialog& dialog, int extra) {
  const int listRight = dialog.ListBox->Origin.X + dialog.ListBox->Size.X;
  TRect own = dialog.GetBounds();
  own.B.X += extra;
  // The dialog's own size first (a subview may not outgrow it), without the group's resizing,
  // which would move the subviews by their grow modes.
  dialog.TView::ChangeBounds(own);
  dialog.ForEach([&](TView* view) {
    TRect bounds = view->GetBounds();
    if (view == dialog.ListBox || dynamic_cast<TFrame*>(view) != nullptr) {
      bounds.B.X += extra;
    } else if (bounds.A.X >= listRight) {
      bounds.Move(extra, 0);
    } else {
      return;
    }
    view->Locate(bounds);
  });
}

// Makes DIALOG wide enough for its longest entry, as far as the desktop allows.
void FitToEntries(TWindowListDialog& dialog) {
  TWindowListBox& list = *dialog.ListBox;
  int widest = 0;
  for (int i = 0; i < list.Range; ++i) {
    widest = std::max(widest, TextWidth(list.GetText(i, 255)));
  }
  const int room = TProgram::DeskTop != nullptr ? TProgram::DeskTop->Size.X - dialog.Size.X : 0;
  // One blank column stands before each entry and one after it.
  const int extra = std::min(widest + 2 - list.Size.X, room);
  if (extra > 0) {
    Widen(dialog, extra);
  }
}

}  // namespace

TWindowListBox::~TWindowListBox() {
  delete List;
  List = nullptr;
}

void TWindowListBox::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && event.Mouse.DoubleClick) {
    // The first click already moved the highlight; the Enter presses the dialog's OK.
    PutEvent(TEvent::Key(kbEnter));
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
  if (window == nullptr) {
    return std::string();
  }
  // Result windows share their title; the search text tells them apart.
  auto* result = dynamic_cast<TResultWindow*>(window);
  if (result != nullptr && result->Interior != nullptr &&
      !result->Interior->Search().Text.empty()) {
    return window->Title + kSearchGap + result->Interior->Search().Text;
  }
  return window->Title;
}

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
      if (query.What == evNothing) {
        list->Insert(new TWindowEntry(view));
      }
    });
  }
  NewList(list);
}

TView* TWindowListBox::FocusedWindow() const {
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
  FitToEntries(*dialog);
  dialog->ListBox->FocusItemNum(dialog->ListBox->Range > 1 ? 1 : 0);
  return dialog;
}

TWindowListDialog::TWindowListDialog(TStream& s) : TResourceDialog(s) {}

void TWindowListDialog::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbDel) {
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
