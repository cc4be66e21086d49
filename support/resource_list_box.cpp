// The placeholder replacement.
#include "support/resource_list_box.h"

#include <typeinfo>

#include "framework/controls/label.h"
#include "framework/views/scroll_bar.h"
#include "support/find_subview.h"

TResourceListBox::TResourceListBox() : TListBox(TRect(0, 0, 1, 1), 1, nullptr) {}

bool TResourceListBox::TakePlaceOf(TGroup& AOwner, uint16_t AHelpCtx) {
  TView* placeholder = FindSubview(&AOwner, AHelpCtx);
  if (placeholder == nullptr || placeholder == this || Owner != nullptr) {
    return false;
  }
  HelpCtx = AHelpCtx;
  TView* label = AOwner.FirstThat([placeholder](TView* v) {
    const TView& view = *v;
    return typeid(view) == typeid(TLabel) && static_cast<TLabel*>(v)->Link == placeholder;
  });
  if (label != nullptr) {
    static_cast<TLabel*>(label)->Link = this;
  }
  const bool wasCurrent = AOwner.Current == placeholder;
  // Showing the new list box makes the owner pick its current view afresh; the stored focus is
  // put back below unless it was the placeholder's.
  TView* const current = AOwner.Current;
  ChangeBounds(placeholder->GetBounds());
  AOwner.InsertBefore(this, placeholder);

  if (auto* viewer = dynamic_cast<TListViewer*>(placeholder)) {
    HScrollBar = viewer->HScrollBar;
    VScrollBar = viewer->VScrollBar;
    // The placeholder must not answer its bars any more.
    viewer->HScrollBar = nullptr;
    viewer->VScrollBar = nullptr;
    NumCols = viewer->NumCols;
  }
  TopItem = 0;
  if (HScrollBar != nullptr) {
    HScrollBar->SetParams(0, 0, Range - 1, 1, 1);
  }
  if (VScrollBar != nullptr) {
    VScrollBar->SetParams(0, 0, Range - 1, Size.Y - 1, 1);
  }
  AOwner.Delete(placeholder);
  if (wasCurrent) {
    Select();
  } else if (current != nullptr && AOwner.Current != current) {
    current->Select();
  }
  delete placeholder;
  return true;
}
