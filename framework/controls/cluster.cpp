// TCluster: item layout in columns, drawing, keys and the mouse.
#include "framework/controls/cluster.h"

#include <algorithm>

#include "framework/controls/hot_key.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Normal text, selected text, normal shortcut, selected shortcut, disabled text.
const TPalette kClusterPalette("\x10\x11\x12\x12\x1F", 5);

}  // namespace

TCluster::TCluster(const TRect& bounds, std::vector<std::string> aStrings)
    : TView(bounds), Strings(std::move(aStrings)) {
  // The process options offer the cluster keys while another control has the focus, so that its
  // hot keys work from there.
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  State |= sfCursorVis;
  // Column 2 is the marker cell of the first item, between the brackets of the icon.
  SetCursor(2, 0);
}

TCluster::TCluster(const TRect& bounds, std::initializer_list<std::string_view> aStrings)
    : TCluster(bounds, std::vector<std::string>(aStrings.begin(), aStrings.end())) {}

TCluster::TCluster(TStream& s) : TView(s) {
  Value = s.ReadU16();
  Sel = s.ReadU16();
  uint16_t count = s.ReadU16();
  // Every stored item takes at least its length byte, which bounds a damaged count.
  for (uint16_t i = 0; i < count && s.Status == stOk && s.Remaining() > 0; ++i) {
    Strings.push_back(s.ReadStr());
  }
  // Sel is stored before the items, so it can be checked only once they are read. A damaged index,
  // or an empty list, gives 0.
  if (Sel >= ItemCount()) {
    Sel = 0;
  }
}

void TCluster::Store(TStream& s) const {
  TView::Store(s);
  s.WriteU16(Value);
  s.WriteU16(static_cast<uint16_t>(Sel));
  s.WriteU16(static_cast<uint16_t>(Strings.size()));
  for (const std::string& item : Strings) {
    s.WriteStr(item);
  }
}

std::size_t TCluster::DataSize() { return 2; }

void TCluster::GetData(void* rec) {
  auto* out = static_cast<unsigned char*>(rec);
  // Written byte by byte, low byte first, so the record is the same whatever the byte order of the
  // machine.
  out[0] = static_cast<unsigned char>(Value & 0xFF);
  out[1] = static_cast<unsigned char>(Value >> 8);
}

void TCluster::SetData(const void* rec) {
  const auto* in = static_cast<const unsigned char*>(rec);
  Value = static_cast<uint16_t>(in[0] | in[1] << 8);
  DrawView();
}

const TPalette& TCluster::GetPalette() const { return kClusterPalette; }

bool TCluster::Mark(int) { return false; }

void TCluster::Press(int) {}

void TCluster::MovedTo(int) {}

int TCluster::Row(int item) const { return Size.Y > 0 ? item % Size.Y : 0; }

// Adds up the widths of the columns before ITEM's. Starting at -6 makes the first column come out
// at 0; each later one starts 6 cells past the longest text before it: 5 for the icon and 1 as a
// gap. With 6 rows and a longest text of 25, item 6 starts at column 31.
int TCluster::Column(int item) const {
  if (Size.Y <= 0 || item < Size.Y) {
    return 0;
  }
  int width = 0;
  int col = -6;
  int l = 0;
  for (int i = 0; i <= item; ++i) {
    if (i % Size.Y == 0) {
      col += width + 6;
      width = 0;
    }
    if (i < ItemCount()) {
      l = CStrLen(Strings[static_cast<std::size_t>(i)]);
    }
    width = std::max(width, l);
  }
  return col;
}

int TCluster::FindSel(TPoint p) const {
  if (!GetExtent().Contains(p) || Size.Y <= 0) {
    return -1;
  }
  // i steps along the top items of the columns while P is at or right of the next one. With 6
  // rows, 11 items and the second column at 31, the point (33, 2) gives i = 6 and item 8. The
  // empty cells below the last item give -1.
  int i = 0;
  while (i + Size.Y < ItemCount() && p.X >= Column(i + Size.Y)) {
    i += Size.Y;
  }
  int s = i + p.Y;
  return s < ItemCount() ? s : -1;
}

void TCluster::DrawBox(std::string_view icon, const char32_t marker[2]) {
  uint16_t cNorm = GetColor(0x0301);
  uint16_t cSel = GetColor(0x0402);
  TDrawBuffer b(Size.X);
  for (int y = 0; y < Size.Y; ++y) {
    b.MoveChar(0, U' ', static_cast<uint8_t>(cNorm), Size.X);
    // Steps through the items that share row y: with 6 rows, row 2 holds items 2 and 8.
    for (int cur = y; cur < ItemCount(); cur += Size.Y) {
      int col = Column(cur);
      if (col >= Size.X) {
        break;
      }
      uint16_t color = (cur == Sel && GetState(sfFocused)) ? cSel : cNorm;
      // Fills up to the right edge; the next column then paints over its own part, so the bar of a
      // focused item ends where that column starts.
      b.MoveChar(col, U' ', static_cast<uint8_t>(color), Size.X - col);
      b.MoveCStr(col, icon, color, Size.X - col);
      if (col + 2 < Size.X) {
        // Drawn after the icon, which would otherwise overwrite the marker.
        b.PutChar(col + 2, marker[Mark(cur) ? 1 : 0]);
      }
      if (col + 5 < Size.X) {
        b.MoveCStr(col + 5, Strings[static_cast<std::size_t>(cur)], color, Size.X - col - 5);
      }
    }
    WriteBuf(0, y, Size.X, 1, b);
  }
  SetCursor(Column(Sel) + 2, Row(Sel));
}

void TCluster::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState == sfSelected) {
    DrawView();
  }
}

void TCluster::MoveSel(int item) {
  Sel = item;
  // Comes before the redraw, because radio buttons change Value here and the marker must show it.
  MovedTo(Sel);
  SetCursor(Column(Sel) + 2, Row(Sel));
  DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // Past this point there is at least one item, so count - 1 below is a valid index.
  if ((Options & ofSelectable) == 0 || ItemCount() == 0) {
    return;
  }
  if (event.What == evMouseDown) {
    int i = FindSel(MakeLocal(event.Mouse.Where));
    if (i != -1) {
      Sel = i;
    }
    SetCursor(Column(Sel) + 2, Row(Sel));
    DrawView();
    while (MouseEvent(event, evMouseMove)) {
    }
    // An item is pressed only when the mouse is let go over the selected one; dragging off it
    // cancels the press.
    if (FindSel(MakeLocal(event.Mouse.Where)) == Sel) {
      Press(Sel);
      DrawView();
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) {
    return;
  }
  const int count = ItemCount();
  const int rows = std::max(Size.Y, 1);
  int s = Sel;
  switch (CtrlToArrow(event.KeyDown.KeyCode)) {
    case kbUp:
      if (GetState(sfFocused)) {
        MoveSel(s > 0 ? s - 1 : count - 1);
        ClearEvent(event);
      }
      return;
    case kbDown:
      if (GetState(sfFocused)) {
        MoveSel(s + 1 < count ? s + 1 : 0);
        ClearEvent(event);
      }
      return;
    case kbRight:
      if (GetState(sfFocused)) {
        s += rows;
        if (s >= count) {
          // Past the last column: the top of the next row's items.
          s = (s + 1) % rows;
          if (s >= count) {
            s = 0;
          }
        }
        MoveSel(s);
        ClearEvent(event);
      }
      return;
    case kbLeft:
      if (GetState(sfFocused)) {
        if (s > 0) {
          s -= rows;
          if (s < 0) {
            // Goes to the last column, one row up. With 6 rows and 11 items, item 3 gives -3, then
            // 12 - 3 - 1 = 8. If the last column is too short for that row, the last item is
            // taken.
            s = ((count + rows - 1) / rows) * rows + s - 1;
            if (s >= count) {
              s = count - 1;
            }
          }
        } else {
          s = count - 1;
        }
        MoveSel(s);
        ClearEvent(event);
      }
      return;
    default:
      break;
  }
  for (int i = 0; i < count; ++i) {
    char c = HotKey(Strings[static_cast<std::size_t>(i)]);
    bool plainAllowed = GetState(sfFocused) || (Owner != nullptr && Owner->Phase == phPostProcess);
    if (IsAltHotKey(event, c) || (plainAllowed && IsPlainHotKey(event, c))) {
      // When the focus cannot be moved here, nothing is pressed, but the key still counts as used.
      // If two items share a hot key, the first one wins.
      if (Focus()) {
        Sel = i;
        MovedTo(Sel);
        Press(Sel);
        SetCursor(Column(Sel) + 2, Row(Sel));
        DrawView();
      }
      ClearEvent(event);
      return;
    }
  }
  if (event.KeyDown.CharCode() == ' ' && GetState(sfFocused)) {
    Press(Sel);
    DrawView();
    ClearEvent(event);
  }
}
