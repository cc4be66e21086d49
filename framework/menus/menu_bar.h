// TMenuBar, the menu titles on the application's top row. F10 (through the status line's cmMenu)
// highlights the first title, Alt+letter opens that title's box, and the key codes of all items
// (Alt-X for Exit) send their commands without opening anything; see menu_view.h for the loop.
#pragma once

#include "framework/menus/menu_box.h"
#include "framework/menus/menu_view.h"

class TMenuBar : public TMenuView {
 public:
  // The bar owns AMENU (or the menu made of the chain that starts with ITEMS).
  TMenuBar(const TRect& bounds, TMenu* aMenu);
  TMenuBar(const TRect& bounds, TSubMenu& items);
  explicit TMenuBar(TStream& s);

  void Draw() override;
  TRect GetItemRect(TMenuItem* item) override;
  TMenuView* NewSubView(const TRect& bounds, TMenu* subMenu, TMenuView* parentMenu) override;
};
