// The status line's drawing, key and mouse handling, and the choice of its definition.
#include "framework/menus/status_line.h"

#include <algorithm>

#include "framework/core/commands.h"
#include "framework/core/draw_buffer.h"
#include "framework/core/text.h"
#include "framework/views/group.h"

namespace {

// Normal, disabled, shortcut, selected, selected disabled, shortcut selected: the application
// palette's menu entries, as for menus.
const TPalette kStatusLinePalette("\x02\x03\x04\x05\x06\x07", 6);

constexpr const char* kHintSeparator = "│ ";
constexpr const char* kHintCut = "…";

}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef& aDefs) : TStatusLine(bounds, &aDefs) {}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* aDefs) : TView(bounds), Defs(aDefs) {
  Init();
}

void TStatusLine::Init() {
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  FindItems();
}

TStatusLine::~TStatusLine() { DisposeStatusDefs(Defs); }

const TPalette& TStatusLine::GetPalette() const { return kStatusLinePalette; }

std::string TStatusLine::Hint(uint16_t) { return {}; }

void TStatusLine::FindItems() {
  TStatusDef* p = Defs;
  while (p != nullptr && !p->Covers(HelpCtx)) {
    p = p->Next;
  }
  Items = p != nullptr ? p->Items : nullptr;
  Selected = nullptr;
}

void TStatusLine::Update() {
  TView* top = TopView();
  uint16_t h = top != nullptr ? top->GetHelpCtx() : hcNoContext;
  if (HelpCtx != h) {
    HelpCtx = h;
    FindItems();
    DrawView();
  }
}

void TStatusLine::ShowNotice(std::string text) {
  NoticeText = std::move(text);
  DrawView();
}

void TStatusLine::ClearNotice() {
  if (!NoticeText.empty()) {
    NoticeText.clear();
    DrawView();
  }
}

void TStatusLine::Draw() {
  TDrawBuffer b(Size.X);
  uint16_t cNormal = GetColor(0x0301);
  uint16_t cSelect = GetColor(0x0604);
  uint16_t cNormDisabled = GetColor(0x0202);
  uint16_t cSelDisabled = GetColor(0x0505);
  b.MoveChar(0, U' ', static_cast<uint8_t>(cNormal), Size.X);
  int i = 0;
  for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
    if (t->Text.empty()) {
      continue;
    }
    int l = CStrLen(t->Text);
    if (i + l < Size.X) {
      uint16_t color = CommandEnabled(t->Command) ? (t == Selected ? cSelect : cNormal)
                                                  : (t == Selected ? cSelDisabled : cNormDisabled);
      b.MoveChar(i, U' ', static_cast<uint8_t>(color), 1);
      b.MoveCStr(i + 1, t->Text, color);
      b.MoveChar(i + l + 1, U' ', static_cast<uint8_t>(color), 1);
    }
    i += l + 2;
  }
  if (!NoticeText.empty()) {
    // The notice covers the items for its moment, from the left, where it has the most room
    // (views may lie over the line's right end); their keys still work.
    b.MoveChar(0, U' ', static_cast<uint8_t>(cNormal), Size.X);
    b.MoveStr(1, NoticeText, static_cast<uint8_t>(cNormal), Size.X - 1);
  } else if (i < Size.X - 2) {
    std::string hint = Hint(HelpCtx);
    if (!hint.empty()) {
      b.MoveStr(i, kHintSeparator, static_cast<uint8_t>(cNormal));
      i += 2;
      // Cut before the covered cells, with a mark that it was cut rather than a word that runs
      // up to whatever stands there.
      const int room = std::max(0, Size.X - CoveredRight - i);
      if (TextWidth(hint) <= room) {
        b.MoveStr(i, hint, static_cast<uint8_t>(cNormal), room);
      } else if (room > 0) {
        const int kept = b.MoveStr(i, hint, static_cast<uint8_t>(cNormal), room - 1);
        b.MoveStr(i + kept, kHintCut, static_cast<uint8_t>(cNormal), room - kept);
      }
    }
  }
  WriteLine(0, 0, Size.X, 1, b);
}

int TStatusLine::HintRoom() const {
  int i = 0;
  for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
    if (!t->Text.empty()) {
      i += CStrLen(t->Text) + 2;
    }
  }
  return i < Size.X - 2 ? std::max(0, Size.X - CoveredRight - i - 2) : 0;
}

TStatusItem* TStatusLine::ItemMouseIsIn(TPoint local) const {
  if (local.Y != 0) {
    return nullptr;
  }
  int i = 0;
  for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
    if (t->Text.empty()) {
      continue;
    }
    int k = i + CStrLen(t->Text) + 2;
    if (local.X >= i && local.X < k) {
      return t;
    }
    i = k;
  }
  return nullptr;
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      // The item under the mouse shows pressed while the button is held; releasing on it sends
      // its command.
      TStatusItem* t = nullptr;
      do {
        TStatusItem* under = ItemMouseIsIn(MakeLocal(event.Mouse.Where));
        if (under != t) {
          Selected = t = under;
          DrawView();
        }
      } while (MouseEvent(event, evMouseMove));
      Selected = nullptr;
      if (t != nullptr && CommandEnabled(t->Command)) {
        PutEvent(TEvent::Command(t->Command));
      }
      ClearEvent(event);
      DrawView();
      break;
    }
    case evKeyDown:
      ClearNotice();
      for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
        if (t->KeyCode != 0 && event.KeyDown.KeyCode == t->KeyCode && CommandEnabled(t->Command)) {
          // The key becomes the command and goes on its way to the focused view.
          uint16_t command = t->Command;
          event.What = evCommand;
          event.Message.Command = command;
          event.Message.InfoPtr = nullptr;
          return;
        }
      }
      break;
    case evBroadcast:
      if (event.Message.Command == cmCommandSetChanged) {
        DrawView();
      } else if (event.Message.Command == cmStatusNotice && event.Message.InfoPtr != nullptr) {
        ShowNotice(*static_cast<const std::string*>(event.Message.InfoPtr));
      }
      break;
    default:
      break;
  }
}

void RouteToStatusLineFirst(TGroup& root, TStatusLine* line, TEvent& event) {
  if (line == nullptr) {
    return;
  }
  if ((event.What & evKeyDown) != 0 ||
      ((event.What & evMouseDown) != 0 &&
       root.FirstThat([&](TView* p) { return p->ContainsMouse(event); }) == line)) {
    line->HandleEvent(event);
  }
}
