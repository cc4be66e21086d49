// The stored forms of the menu views and the status line. A menu is written item by item, each
// behind a 0xFF byte and the list ended by a 0 byte: the name, the command, the disabled flag,
// the key code and the help context, then for a named item either its sub-menu (when the command
// is 0) or its parameter text. A status line writes the number of its definitions, and for each
// its range, the number of its items and each item's text, key code and command.
#include "framework/menus/menu_view.h"
#include "framework/menus/status_line.h"
#include "framework/objects/stream.h"

namespace {

constexpr uint8_t kItemToken = 0xFF;
constexpr uint8_t kEndToken = 0;
// Deeper nesting than any screen can show is taken as a damaged stored form.
constexpr int kMaxMenuDepth = 16;
// The fewest bytes a stored status definition and item take (empty text).
constexpr int64_t kStoredDefBytes = 6;
constexpr int64_t kStoredItemBytes = 5;

void StoreMenu(TStream& s, const TMenu* menu) {
  if (menu != nullptr) {
    for (const TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
      s.WriteU8(kItemToken);
      s.WriteStr(p->Name);
      s.WriteU16(p->Command);
      s.WriteU8(p->Disabled ? 1 : 0);
      s.WriteU16(p->KeyCode);
      s.WriteU16(p->HelpCtx);
      if (!p->IsSeparator()) {
        if (p->Command == 0) {
          StoreMenu(s, p->SubMenu);
        } else {
          s.WriteStr(p->Param);
        }
      }
    }
  }
  s.WriteU8(kEndToken);
}

TMenu* LoadMenu(TStream& s, int depth) {
  auto* menu = new TMenu;
  if (depth > kMaxMenuDepth) {
    s.Error(stReadError, 0);
    return menu;
  }
  TMenuItem* last = nullptr;
  while (s.Status == stOk && s.ReadU8() == kItemToken) {
    std::string name = s.ReadStr();
    uint16_t command = s.ReadU16();
    bool disabled = s.ReadU8() != 0;
    uint16_t keyCode = s.ReadU16();
    uint16_t helpCtx = s.ReadU16();
    TMenuItem* item;
    if (!name.empty() && command == 0) {
      item = new TMenuItem(name, keyCode, *LoadMenu(s, depth + 1), helpCtx);
    } else {
      item = new TMenuItem(name, command, keyCode, helpCtx);
      if (!name.empty()) {
        item->Param = s.ReadStr();
      }
    }
    item->Disabled = disabled;
    if (last == nullptr) {
      menu->Items = item;
    } else {
      last->Next = item;
    }
    last = item;
  }
  menu->Default = menu->Items;
  return menu;
}

// A stored count that cannot be there (negative, or more entries than bytes are left) marks
// the stored form as damaged, so nothing is allocated for it.
int CheckedCount(TStream& s, int64_t entryBytes) {
  int16_t count = s.ReadI16();
  if (count < 0 || count * entryBytes > s.Remaining()) {
    s.Error(stReadError, 0);
    return 0;
  }
  return count;
}

TStatusItem* LoadStatusItems(TStream& s) {
  TStatusItem* first = nullptr;
  TStatusItem* last = nullptr;
  int count = CheckedCount(s, kStoredItemBytes);
  for (int i = 0; i < count && s.Status == stOk; ++i) {
    std::string text = s.ReadStr();
    uint16_t keyCode = s.ReadU16();
    uint16_t command = s.ReadU16();
    auto* item = new TStatusItem(text, keyCode, command);
    (last == nullptr ? first : last->Next) = item;
    last = item;
  }
  return first;
}

TStatusDef* LoadStatusDefs(TStream& s) {
  TStatusDef* first = nullptr;
  TStatusDef* last = nullptr;
  int count = CheckedCount(s, kStoredDefBytes);
  for (int i = 0; i < count && s.Status == stOk; ++i) {
    uint16_t min = s.ReadU16();
    uint16_t max = s.ReadU16();
    auto* def = new TStatusDef(min, max);
    (last == nullptr ? first : last->Next) = def;
    last = def;
    def->Items = LoadStatusItems(s);
  }
  return first;
}

int16_t CountOf(const TStatusItem* p) {
  int16_t n = 0;
  for (; p != nullptr; p = p->Next) {
    ++n;
  }
  return n;
}

int16_t CountOf(const TStatusDef* p) {
  int16_t n = 0;
  for (; p != nullptr; p = p->Next) {
    ++n;
  }
  return n;
}

}  // namespace

TMenuView::TMenuView(TStream& s) : TView(s), Menu(LoadMenu(s, 0)) {
  OwnsMenu = true;
  EventMask |= evBroadcast;
}

void TMenuView::Store(TStream& s) const {
  TView::Store(s);
  StoreMenu(s, Menu);
}

TStatusLine::TStatusLine(TStream& s) : TView(s), Defs(LoadStatusDefs(s)) { FindItems(); }

void TStatusLine::Store(TStream& s) const {
  TView::Store(s);
  s.WriteI16(CountOf(Defs));
  for (const TStatusDef* d = Defs; d != nullptr; d = d->Next) {
    s.WriteU16(d->Min);
    s.WriteU16(d->Max);
    s.WriteI16(CountOf(d->Items));
    for (const TStatusItem* t = d->Items; t != nullptr; t = t->Next) {
      s.WriteStr(t->Text);
      s.WriteU16(t->KeyCode);
      s.WriteU16(t->Command);
    }
  }
}
