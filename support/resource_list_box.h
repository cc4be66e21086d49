// TResourceListBox, the base of the program's own list boxes: it takes the place of a
// placeholder list viewer stored in a dialog (found by help context), so that the stored
// layout, tab order, label and scroll bars serve a list box of the program's own type. Dialogs
// built on TResourceDialog (resource_dialog.h) make theirs with
//   TDirListBox* list = TResourceListBox::Create<TDirListBox>(*this, 10121);
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "framework/controls/list_box.h"
#include "framework/views/group.h"

class TResourceListBox : public TListBox {
 public:
  // One column, no scroll bar, bounds (0,0)-(1,1) until it takes a placeholder's place.
  TResourceListBox();

  // A new T (made from ARGS) in the place of AOWNER's placeholder of help context AHELPCTX in
  // AOWNER; null when AOWNER has no subview with that help context.
  template <class T, class... TArgs>
  static T* Create(TGroup& AOwner, uint16_t AHelpCtx, TArgs&&... Args) {
    auto box = std::make_unique<T>(std::forward<TArgs>(Args)...);
    if (!box->TakePlaceOf(AOwner, AHelpCtx)) {
      return nullptr;
    }
    return box.release();
  }

  // Takes the placeholder's owner, place in the list of subviews, bounds and help context, its
  // label's link, its scroll bars (reset to this box's range) and columns, and the focus when
  // it had it; then disposes of the placeholder. False (nothing changed) when there is none.
  bool TakePlaceOf(TGroup& AOwner, uint16_t AHelpCtx);
};
