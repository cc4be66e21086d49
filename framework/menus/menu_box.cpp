// The menu box's layout: a blank margin column at either side, the frame inside it, one row per
// item between the top and bottom frame lines; names start at column 3.
#include "framework/menus/menu_box.h"

#include <algorithm>

#include "framework/core/draw_buffer.h"

namespace {

// Left part, filler and right part of the frame rows, each with the margin.
struct TFrameLine {
  const char* Left;
  char32_t Fill;
  const char* Right;
};
constexpr TFrameLine kTopLine = {" ┌", U'─', "┐ "};
constexpr TFrameLine kBottomLine = {" └", U'─', "┘ "};
constexpr TFrameLine kItemLine = {" │", U' ', "│ "};
constexpr TFrameLine kSeparatorLine = {" ├", U'─', "┤ "};

// The arrow that marks an item opening a further box.
constexpr char32_t kSubMenuMark = U'►';

// Relies on both side parts being two columns wide. At width 17 the filler takes columns 2 to 14
// and the right part starts at 15. The frame has its own colour so that a highlight fills just the
// inside; the limits keep the count and the column from going negative in a very narrow box.
void FrameLine(TDrawBuffer& b, const TFrameLine& line, int width, uint8_t frameColor,
               uint8_t fillColor) {
  b.MoveStr(0, line.Left, frameColor);
  b.MoveChar(2, line.Fill, fillColor, std::max(0, width - 4));
  b.MoveStr(std::max(2, width - 2), line.Right, frameColor);
}

}  // namespace

TRect TMenuBox::BoxRect(const TRect& bounds, const TMenu* aMenu) {
  int w = 10;
  // The two frame rows; each item adds one, separators too, just as Draw and GetItemRect count
  // them.
  int h = 2;
  if (aMenu != nullptr) {
    for (const TMenuItem* p = aMenu->Items; p != nullptr; p = p->Next) {
      if (!p->IsSeparator()) {
        // Three columns on either side of the name: margin, frame and a blank.
        int l = CStrLen(p->Name) + 6;
        if (p->Command == 0) {
          l += 3;
        } else if (!p->Param.empty()) {
          l += CStrLen(p->Param) + 2;
        }
        w = std::max(l, w);
      }
      ++h;
    }
  }
  TRect r = bounds;
  // When the width fits exactly, both branches give the same result. A wider box ends at the right
  // bound and may start left of where BOUNDS does; the height works the same way.
  if (r.A.X + w < r.B.X) {
    r.B.X = r.A.X + w;
  } else {
    r.A.X = r.B.X - w;
  }
  if (r.A.Y + h < r.B.Y) {
    r.B.Y = r.A.Y + h;
  } else {
    r.A.Y = r.B.Y - h;
  }
  return r;
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(BoxRect(bounds, aMenu), aMenu, aParentMenu) {
  State |= sfShadow;
  Options |= ofPreProcess;
}

TMenuBox::TMenuBox(TStream& s) : TMenuView(s) {}

void TMenuBox::Draw() {
  TDrawBuffer b(Size.X);
  uint8_t cNormal = static_cast<uint8_t>(ItemColor(false, false));
  int y = 0;
  FrameLine(b, kTopLine, Size.X, cNormal, cNormal);
  WriteBuf(0, y++, Size.X, 1, b);
  if (Menu != nullptr) {
    for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
      if (p->IsSeparator()) {
        FrameLine(b, kSeparatorLine, Size.X, cNormal, cNormal);
      } else {
        uint16_t color = ItemColor(p->Disabled, p == Current);
        FrameLine(b, kItemLine, Size.X, cNormal, static_cast<uint8_t>(color));
        // Written after FrameLine, whose filler would otherwise wipe out the name.
        b.MoveCStr(3, p->Name, color, std::max(0, Size.X - 6));
        if (p->Command == 0) {
          b.PutChar(Size.X - 4, kSubMenuMark);
        } else if (!p->Param.empty()) {
          int width = CStrLen(p->Param);
          // Ends one blank before the frame: at width 17 "Alt-X" starts at 17 - 3 - 5 = 9 and
          // fills columns 9 to 13.
          b.MoveStr(std::max(3, Size.X - 3 - width), p->Param, static_cast<uint8_t>(color),
                    std::max(0, Size.X - 6));
        }
      }
      WriteBuf(0, y++, Size.X, 1, b);
    }
  }
  FrameLine(b, kBottomLine, Size.X, cNormal, cNormal);
  WriteBuf(0, y, Size.X, 1, b);
}

// The first item is in row 1, below the top frame, and the columns leave out margin and frame. An
// item that is not in the chain, or null, gets the row of the bottom frame, not an empty rectangle
// as in the bar.
TRect TMenuBox::GetItemRect(TMenuItem* item) {
  int y = 1;
  for (TMenuItem* p = Menu->Items; p != nullptr && p != item; p = p->Next) {
    ++y;
  }
  return TRect(2, y, Size.X - 2, y + 1);
}

TMenuView* TMenuBox::NewSubView(const TRect& bounds, TMenu* subMenu, TMenuView* parentMenu) {
  return new TMenuBox(bounds, subMenu, parentMenu);
}
