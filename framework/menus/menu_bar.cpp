// The menu bar's layout: each title takes its text plus a blank on either side, from column 1.
#include "framework/menus/menu_bar.h"

#include "framework/core/draw_buffer.h"

// Paints the titles in one row and tells where each one lies. Draw and GetItemRect walk the same
// chain and must advance by the same step, text length plus two, with separators taking no room;
// otherwise the mouse and the boxes would miss the painted titles. With the titles "≡" and "File"
// the cells are columns 1 to 3 and 4 to 9.
TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
  GrowMode = gfGrowHiX;
  Options |= ofPreProcess;
  OwnsMenu = true;
}

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& items) : TMenuBar(bounds, new TMenu(items)) {}

TMenuBar::TMenuBar(TStream& s) : TMenuView(s) {}

void TMenuBar::Draw() {
  TDrawBuffer b(Size.X);
  b.MoveChar(0, U' ', static_cast<uint8_t>(ItemColor(false, false)), Size.X);
  if (Menu != nullptr) {
    int x = 1;
    for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
      if (p->IsSeparator()) {
        continue;
      }
      int l = CStrLen(p->Name);
      // The text ends in column x + l, so a title whose last letter would not fit is left out
      // whole.
      if (x + l < Size.X) {
        uint16_t color = ItemColor(p->Disabled, p == Current);
        b.MoveChar(x, U' ', static_cast<uint8_t>(color), 1);
        b.MoveCStr(x + 1, p->Name, color);
        b.MoveChar(x + l + 1, U' ', static_cast<uint8_t>(color), 1);
      }
      x += l + 2;
    }
  }
  WriteBuf(0, 0, Size.X, 1, b);
}

TRect TMenuBar::GetItemRect(TMenuItem* item) {
  TRect r(1, 0, 1, 1);
  for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
    r.A.X = r.B.X;
    if (!p->IsSeparator()) {
      r.B.X += CStrLen(p->Name) + 2;
    }
    if (p == item) {
      return r;
    }
  }
  return TRect(0, 0, 0, 0);
}

TMenuView* TMenuBar::NewSubView(const TRect& bounds, TMenu* subMenu, TMenuView* parentMenu) {
  return new TMenuBox(bounds, subMenu, parentMenu);
}
