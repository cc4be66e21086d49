// TMenuBox, the framed box of a menu's items that opens below a bar title or beside a box item:
// names on the left, parameter texts (key names, settings) right-aligned, separators as lines
// across the frame, the highlighted item in the selected colours. It sizes itself to its items
// within the bounds it is given and casts a shadow. The loop is TMenuView's (menu_view.h).
#pragma once

#include "framework/menus/menu_view.h"

class TMenuBox : public TMenuView {
 public:
  // BOUNDS is where the box may go: it starts at the top-left corner when it fits there and is
  // moved back from the bottom-right corner when not.
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);
  explicit TMenuBox(TStream& s);

  void Draw() override;
  TRect GetItemRect(TMenuItem* item) override;
  TMenuView* NewSubView(const TRect& bounds, TMenu* subMenu, TMenuView* parentMenu) override;

  // The bounds a box for AMENU takes within BOUNDS.
  static TRect BoxRect(const TRect& bounds, const TMenu* aMenu);
};
