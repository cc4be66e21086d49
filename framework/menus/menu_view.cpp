// The shared logic of menu views: the modal loop that runs a menu bar or box and the boxes it
// opens, hot characters and hot keys, and the command-set tracking of the items. The bar and the
// box (menu_bar.cpp, menu_box.cpp) add their layout and drawing.
#include "framework/menus/menu_view.h"

#include <cctype>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/group.h"

namespace {

// Normal, disabled, shortcut, selected, selected disabled, shortcut selected: the application
// palette's menu entries.
const TPalette kMenuViewPalette("\x02\x03\x04\x05\x06\x07", 6);

// Single bytes match without regard to case, so "w" equals "W"; longer UTF-8 characters such as
// "≡" must match exactly. The casts matter because toupper is undefined for negative char values.
// Two empty strings compare equal, so FindItem turns away an empty character first.
bool SameHotChar(std::string_view a, std::string_view b) {
  if (a.size() == 1 && b.size() == 1) {
    return std::toupper(static_cast<unsigned char>(a[0])) ==
           std::toupper(static_cast<unsigned char>(b[0]));
  }
  return a == b;
}

// Accepts a null pointer. Sub-menu titles count as items that can be chosen.
bool CanChoose(const TMenuItem* p) { return p != nullptr && !p->IsSeparator() && !p->Disabled; }

// Searches depth first in display order, and the first match wins. A title with command 0 is only
// a way into its list: its own KeyCode is not compared. Items without a shortcut hold kbNoKey, so
// that value is excluded or it would match the first of them.
TMenuItem* FindHotKey(TMenuItem* p, uint16_t keyCode) {
  for (; p != nullptr; p = p->Next) {
    if (p->IsSeparator()) {
      continue;
    }
    if (p->Command == 0) {
      if (p->SubMenu != nullptr) {
        if (TMenuItem* found = FindHotKey(p->SubMenu->Items, keyCode)) {
          return found;
        }
      }
    } else if (!p->Disabled && p->KeyCode != kbNoKey && p->KeyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

std::string AltHotChar(uint16_t keyCode) {
  if (keyCode == kbAltSpace) {
    return "≡";
  }
  char c = GetAltChar(keyCode);
  // Zero means the key has no Alt character. It becomes an empty string, not a string holding a
  // zero byte, and FindItem answers that with null.
  return c == 0 ? std::string() : std::string(1, c);
}

std::string TypedChar(const TEvent& event) {
  uint8_t ch = event.KeyDown.CharCode();
  // This code marks a character delivered in Text, whose length comes from TextLength and not from
  // a terminator.
  if (ch == kbUnicodeChar) {
    return std::string(event.KeyDown.Text, event.KeyDown.TextLength);
  }
  // Accepts 0x20 to 0x7E, so control codes such as Esc (0x1B) and the delete code 0x7F type
  // nothing.
  if (ch >= 0x20 && ch < 0x7F) {
    return std::string(1, static_cast<char>(ch));
  }
  return {};
}

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TView(bounds), ParentMenu(aParentMenu), Menu(aMenu) {
  // Without this bit the view would not receive the cmCommandSetChanged broadcast.
  EventMask |= evBroadcast;
}

TMenuView::~TMenuView() {
  if (OwnsMenu) {
    delete Menu;
  }
}

const TPalette& TMenuView::GetPalette() const { return kMenuViewPalette; }

// The low byte is the palette entry for normal text, the high byte the one for the hot character.
// A selected item gives 0x0604: entry 4, selected, and entry 6, shortcut selected. Disabled pairs
// repeat one entry, so the hot character does not stand out.
uint16_t TMenuView::ItemColor(bool disabled, bool selected) const {
  if (disabled) {
    return GetColor(selected ? 0x0505 : 0x0202);
  }
  return GetColor(selected ? 0x0604 : 0x0301);
}

// An empty rectangle holds no point, so mouse tracking finds no item until a derived view supplies
// its layout.
TRect TMenuView::GetItemRect(TMenuItem*) { return TRect(0, 0, 0, 0); }

TMenuView* TMenuView::NewSubView(const TRect& bounds, TMenu* subMenu, TMenuView* parentMenu) {
  return new TMenuView(bounds, subMenu, parentMenu);
}

TMenuView* TMenuView::TopMenu() {
  TMenuView* p = this;
  while (p->ParentMenu != nullptr) {
    p = p->ParentMenu;
  }
  return p;
}

TMenuItem* TMenuView::FindItem(std::string_view hotChar) {
  if (Menu == nullptr || hotChar.empty()) {
    return nullptr;
  }
  for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
    if (CanChoose(p) && SameHotChar(p->HotChar(), hotChar)) {
      return p;
    }
  }
  return nullptr;
}

TMenuItem* TMenuView::HotKey(uint16_t keyCode) {
  return Menu == nullptr ? nullptr : FindHotKey(Menu->Items, keyCode);
}

bool TMenuView::UpdateMenu(TMenu* menu) {
  bool changed = false;
  if (menu == nullptr) {
    return false;
  }
  for (TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
    if (p->IsSeparator()) {
      continue;
    }
    if (p->Command == 0) {
      // The recursive call stands first so that it runs even when changed is already true; the
      // other way round, || would skip the remaining sub-menus after the first change.
      changed = UpdateMenu(p->SubMenu) || changed;
    } else {
      bool enabled = CommandEnabled(p->Command);
      // Disabled and enabled being equal means the item is out of step with the command set.
      if (p->Disabled == enabled) {
        p->Disabled = !enabled;
        changed = true;
      }
    }
  }
  return changed;
}

uint16_t TMenuView::GetHelpCtx() {
  TMenuView* c = this;
  // Climbs until a view has a highlighted item with a help context. If a box's item has context 0
  // and was opened from a title with 10026, the answer is 10026. With none on the whole path, this
  // view's own HelpCtx is used.
  while (c != nullptr &&
         (c->Current == nullptr || c->Current->HelpCtx == 0 || c->Current->IsSeparator())) {
    c = c->ParentMenu;
  }
  return c != nullptr ? c->Current->HelpCtx : HelpCtx;
}

void TMenuView::TrackKey(bool findNext) {
  if (Current == nullptr || Menu == nullptr || Menu->Items == nullptr) {
    return;
  }
  // At most one lap: a menu whose items are all disabled keeps the highlight where it is.
  TMenuItem* p = Current;
  // Steps before testing, so the highlight moves whenever another item can be chosen. In Open,
  // separator, Exit, going forward from Open skips to Exit, and from Exit wraps to Open. Current
  // must belong to this menu's own list, because both the stop test and the backward walk depend
  // on meeting it.
  do {
    if (findNext) {
      p = p->Next != nullptr ? p->Next : Menu->Items;
    } else {
      // The chain links forward only, so the previous item is found by walking from the start; the
      // first item wraps to the last.
      TMenuItem* prev = Menu->Items;
      if (p == Menu->Items) {
        p = Menu->Items->LastInChain();
      } else {
        while (prev->Next != p) {
          prev = prev->Next;
        }
        p = prev;
      }
    }
    if (CanChoose(p)) {
      Current = p;
      return;
    }
  } while (p != Current);
}

void TMenuView::TrackMouse(const TEvent& event, bool& mouseActive) {
  TPoint mouse = MakeLocal(event.Mouse.Where);
  // Current is itself the loop variable, so a mouse over no item leaves it null and the highlight
  // is cleared. mouseActive is then left as it was, not reset. Menu must not be null.
  for (Current = Menu->Items; Current != nullptr; Current = Current->Next) {
    if (GetItemRect(Current).Contains(mouse)) {
      mouseActive = true;
      return;
    }
  }
}

bool TMenuView::MouseInOwner(const TEvent& event) {
  // A height of one row is how a parent bar is told from a parent box. Only the bar's highlighted
  // title counts, the one this box was opened from.
  if (ParentMenu == nullptr || ParentMenu->Size.Y != 1 || ParentMenu->Current == nullptr) {
    return false;
  }
  TPoint mouse = ParentMenu->MakeLocal(event.Mouse.Where);
  return ParentMenu->GetItemRect(ParentMenu->Current).Contains(mouse);
}

bool TMenuView::MouseInMenus(const TEvent& event) {
  // Starts at the parent, so this view's own area does not count, and any point inside an ancestor
  // does, on an item or not.
  TMenuView* p = ParentMenu;
  while (p != nullptr && !p->MouseInView(event.Mouse.Where)) {
    p = p->ParentMenu;
  }
  return p != nullptr;
}
