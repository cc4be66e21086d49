// Menu items, menus and the chained builders. A menu owns its items and each sub-menu item owns
// its sub-menu, so deleting the top menu frees the whole tree.
#include "framework/menus/menu.h"

#include "framework/views/view.h"

TMenuItem::TMenuItem(std::string_view aName, uint16_t aCommand, uint16_t aKeyCode,
                     uint16_t aHelpCtx, std::string_view aParam, TMenuItem* aNext)
    : Next(aNext),
      Name(aName),
      Command(aCommand),
      Disabled(aCommand != 0 && !TView::CommandEnabled(aCommand)),
      KeyCode(aKeyCode),
      HelpCtx(aHelpCtx),
      Param(aParam) {}

TMenuItem::TMenuItem(std::string_view aName, uint16_t aKeyCode, TMenu& aSubMenu, uint16_t aHelpCtx,
                     TMenuItem* aNext)
    : Next(aNext), Name(aName), KeyCode(aKeyCode), HelpCtx(aHelpCtx), SubMenu(&aSubMenu) {}

TMenuItem::~TMenuItem() { delete SubMenu; }

std::string_view TMenuItem::HotChar() const {
  std::string_view name = Name;
  std::size_t tilde = name.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= name.size()) {
    return {};
  }
  std::string_view rest = name.substr(tilde + 1);
  std::size_t end = rest.find('~');
  rest = rest.substr(0, end);
  if (rest.empty()) {
    return {};
  }
  // One UTF-8 character: the lead byte tells how many bytes follow.
  unsigned char lead = static_cast<unsigned char>(rest.front());
  std::size_t bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return rest.substr(0, bytes);
}

TMenuItem* TMenuItem::LastInChain() {
  TMenuItem* p = this;
  while (p->Next != nullptr) {
    p = p->Next;
  }
  return p;
}

TMenu::~TMenu() {
  // Iterative, so a long chain does not recurse.
  TMenuItem* p = Items;
  while (p != nullptr) {
    TMenuItem* next = p->Next;
    delete p;
    p = next;
  }
}

TSubMenu::TSubMenu(std::string_view aName, uint16_t aKeyCode, uint16_t aHelpCtx)
    : TMenuItem(aName, 0, aKeyCode, aHelpCtx) {}

TSubMenu& operator+(TSubMenu& s, TMenuItem& item) {
  TMenuItem* sub = s.LastInChain();
  if (sub->SubMenu == nullptr) {
    sub->SubMenu = new TMenu(item);
  } else if (sub->SubMenu->Items == nullptr) {
    sub->SubMenu->Items = sub->SubMenu->Default = &item;
  } else {
    sub->SubMenu->Items->Append(item);
  }
  return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
  s1.Append(s2);
  return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
  i1.Append(i2);
  return i1;
}

TMenuItem& newLine() { return *new TMenuItem("", 0, 0); }
