// TListViewer's drawing, focus moves by key and mouse, and scroll bar coupling.
#include "framework/views/list_viewer.h"

#include <algorithm>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"
#include "framework/views/scroll_bar.h"

namespace {

// Active, inactive, focused, selected, divider.
const TPalette kListViewerPalette("\x1A\x1A\x1B\x1C\x1D", 5);

// Items or lines that one notch of the mouse wheel moves.
constexpr int kWheelStep = 3;

// TEXT without its first CELLS screen cells (horizontal scrolling).
std::string_view SkipCells(std::string_view text, int cells) {
  while (cells > 0 && !text.empty()) {
    // A wide character that straddles the cut is dropped whole: with CELLS 1 and a first character
    // of width 2, CELLS ends at -1 and the rest starts one cell further left.
    TDecodedChar c = DecodeChar(text);
    cells -= c.Width;
    text.remove_prefix(c.Bytes);
  }
  return text;
}

}  // namespace

// NumCols is held at 1 or more because widths are divided by it. With one column the page step is
// a line short of the height, so a line of the old page stays in sight: 10 rows give 9, while 3
// columns of 10 give 30.
TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds),
      HScrollBar(aHScrollBar),
      VScrollBar(aVScrollBar),
      NumCols(std::max(1, aNumCols)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseMove;  // mouse moves for the wheel
  if (VScrollBar != nullptr) {
    int pgStep = NumCols == 1 ? Size.Y - 1 : Size.Y * NumCols;
    VScrollBar->SetStep(pgStep, 1);
  }
  if (HScrollBar != nullptr) {
    HScrollBar->SetStep(Size.X / NumCols, 1);
  }
}

// Reads in the order Store writes, so a field added to one must be added to the other at the same
// place. Negative numbers are raised to 0, and NumCols to 1, before other code divides by it or
// counts with it.
TListViewer::TListViewer(TStream& s) : TView(s) {
  GetPeerViewPtr(s, HScrollBar);
  GetPeerViewPtr(s, VScrollBar);
  NumCols = std::max<int>(1, s.ReadI16());
  TopItem = std::max<int>(0, s.ReadI16());
  Focused = std::max<int>(0, s.ReadI16());
  Range = std::max<int>(0, s.ReadI16());
}

void TListViewer::Store(TStream& s) const {
  TView::Store(s);
  PutPeerViewPtr(s, HScrollBar);
  PutPeerViewPtr(s, VScrollBar);
  s.WriteI16(static_cast<int16_t>(NumCols));
  s.WriteI16(static_cast<int16_t>(TopItem));
  s.WriteI16(static_cast<int16_t>(Focused));
  s.WriteI16(static_cast<int16_t>(Range));
}

const TPalette& TListViewer::GetPalette() const { return kListViewerPalette; }

// The base call comes first because the page steps are taken from the new Size. The arrow steps
// are handed back unchanged.
void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  if (HScrollBar != nullptr) {
    HScrollBar->SetStep(Size.X / NumCols, HScrollBar->ArStep);
  }
  if (VScrollBar != nullptr) {
    VScrollBar->SetStep(Size.Y, VScrollBar->ArStep);
  }
}

void TListViewer::Draw() {
  bool active = GetState(sfSelected | sfActive);
  uint8_t normalColor = MapColor(active ? 1 : 2);
  uint8_t focusedColor = MapColor(3);
  uint8_t selectedColor = MapColor(4);
  uint8_t dividerColor = MapColor(5);
  int indent = HScrollBar != nullptr ? HScrollBar->Value : 0;
  // The extra cell puts the last column's divider at or past the right edge, so dividers show
  // between columns alone. With Size.X 21 and 2 columns the width is 11, and the dividers fall at
  // 10 and 21.
  int colWidth = Size.X / NumCols + 1;
  for (int i = 0; i < Size.Y; ++i) {
    TDrawBuffer b(Size.X);
    for (int j = 0; j < NumCols; ++j) {
      // Items run down a column before going on to the next: with 10 rows and TopItem 20, row 3 of
      // the second column shows item 33.
      int item = j * Size.Y + i + TopItem;
      int curCol = j * colWidth;
      uint8_t color;
      // Tested before IsSelected, which by default is also true for the focused item; in an
      // inactive list that item thus gets the selected colour. The Range test keeps an empty list,
      // where Focused is 0, from lighting its first row.
      if (active && Focused == item && Range > 0) {
        color = focusedColor;
        SetCursor(curCol + 1, i);
      } else if (item < Range && IsSelected(item)) {
        color = selectedColor;
      } else {
        color = normalColor;
      }
      b.MoveChar(curCol, U' ', color, colWidth);
      if (item < Range) {
        // The text is asked for with the indent added, since SkipCells then removes that many
        // cells from its front.
        std::string text = GetText(item, colWidth + indent);
        b.MoveStr(curCol + 1, SkipCells(text, indent), color, colWidth - 2);
      } else if (i == 0 && j == 0) {
        b.MoveStr(curCol + 1, "<empty>", MapColor(1), colWidth - 2);
      }
      b.MoveChar(curCol + colWidth - 1, U'│', dividerColor, 1);
    }
    WriteLine(0, i, Size.X, 1, b);
  }
}

// Takes ITEM as it comes; FocusItemNum does the clamping. A changed bar value is broadcast and can
// come back through HandleEvent as a nested call for the same item. That call finds the bar
// already at the value, so nothing more is sent and the recursion ends.
void TListViewer::FocusItem(int item) {
  Focused = item;
  if (VScrollBar != nullptr) {
    VScrollBar->SetValue(item);
  }
  DrawView();
  int perPage = Size.Y * NumCols;
  if (item < TopItem) {
    TopItem = NumCols == 1 ? item : item - item % std::max(1, Size.Y);
  } else if (perPage > 0 && item >= TopItem + perPage) {
    // Scrolls just far enough to show the item at the end. One column of 10 rows and item 12 give
    // top 3. With several columns the top stays at a column's start: 3 columns of 10 and item 34
    // give 34 - 4 - 20 = 10, so the item lands in the last column.
    TopItem = NumCols == 1 ? item - Size.Y + 1
                           : item - item % std::max(1, Size.Y) - Size.Y * (NumCols - 1);
  }
  TopItem = std::max(0, TopItem);
}

void TListViewer::FocusItemNum(int item) {
  // An empty list would give std::clamp an upper bound of -1 below its lower bound 0, which is
  // undefined.
  if (Range <= 0) {
    return;
  }
  FocusItem(std::clamp(item, 0, Range - 1));
}

std::string TListViewer::GetText(int, int) { return std::string(); }

bool TListViewer::IsSelected(int item) { return item == Focused; }

// The list itself goes along as InfoPtr, so a receiver can tell which list sent the message and
// read Focused from it.
void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

// Brings Focused and TopItem inside the new range first: Focused 7 with 5 items becomes 4, and
// with none both become 0. The bar comes after that, because a change of its value may call back
// into HandleEvent, which relies on Range.
void TListViewer::SetRange(int aRange) {
  Range = std::max(0, aRange);
  if (Focused >= Range) {
    Focused = std::max(0, Range - 1);
  }
  if (TopItem > Focused) {
    TopItem = Focused;
  }
  if (VScrollBar != nullptr) {
    VScrollBar->SetParams(Focused, 0, std::max(0, Range - 1), VScrollBar->PgStep,
                          VScrollBar->ArStep);
  }
  DrawView();
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    // Read before the loop, since MouseEvent puts later events into the same variable.
    bool doubleClick = event.Mouse.DoubleClick;
    int colWidth = Size.X / NumCols + 1;
    // The inverse of the item formula in Draw, so it must use the same column width. With width
    // 11, 10 rows and TopItem 20, a click at column 14, row 3 gives 3 + 10 + 20 = 33.
    auto itemAt = [&](TPoint mouse) { return mouse.Y + Size.Y * (mouse.X / colWidth) + TopItem; };
    TPoint mouse = MakeLocal(event.Mouse.Where);
    int newItem = MouseInView(event.Mouse.Where) ? itemAt(mouse) : Focused;
    do {
      if (newItem != Focused) {
        FocusItemNum(newItem);
      }
      mouse = MakeLocal(event.Mouse.Where);
      if (MouseInView(event.Mouse.Where)) {
        newItem = itemAt(mouse);
      } else if (NumCols == 1) {
        if (mouse.Y < 0) {
          newItem = Focused - 1;
        } else if (mouse.Y >= Size.Y) {
          newItem = Focused + 1;
        }
      } else if (mouse.X < 0) {
        newItem = Focused - Size.Y;
      } else if (mouse.X >= Size.X) {
        newItem = Focused + Size.Y;
      }
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    FocusItemNum(newItem);
    // Tests the item before clamping: a double click on row 8 of a 5-item list focuses item 4 but
    // selects nothing.
    if (doubleClick && newItem >= 0 && newItem < Range) {
      SelectItem(newItem);
    }
    ClearEvent(event);
  } else if (event.What == evMouseMove && event.Mouse.Wheel != 0) {
    FocusItemNum(Focused + event.Mouse.Wheel * kWheelStep);
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    int newItem;
    uint16_t key = event.KeyDown.KeyCode;
    // Enter is left to the owner: in a dialog it presses the default button.
    if (event.KeyDown.CharCode() == ' ' && Focused < Range) {
      SelectItem(Focused);
      ClearEvent(event);
      return;
    }
    switch (CtrlToArrow(key)) {
      case kbUp:
        newItem = Focused - 1;
        break;
      case kbDown:
        newItem = Focused + 1;
        break;
      case kbRight:
        // Returning without clearing leaves the key to others, such as a horizontal scroll bar
        // that takes keys.
        if (NumCols <= 1) {
          return;
        }
        newItem = Focused + Size.Y;
        break;
      case kbLeft:
        if (NumCols <= 1) {
          return;
        }
        newItem = Focused - Size.Y;
        break;
      case kbPgDn:
        newItem = Focused + Size.Y * NumCols;
        break;
      case kbPgUp:
        newItem = Focused - Size.Y * NumCols;
        break;
      // Home and End stay within the page shown; Ctrl-PgUp and Ctrl-PgDn go to the ends of the
      // list. Targets past either end are clamped by FocusItemNum below.
      case kbHome:
        newItem = TopItem;
        break;
      case kbEnd:
        newItem = TopItem + Size.Y * NumCols - 1;
        break;
      case kbCtrlPgDn:
        newItem = Range - 1;
        break;
      case kbCtrlPgUp:
        newItem = 0;
        break;
      default:
        return;
    }
    FocusItemNum(newItem);
    ClearEvent(event);
  } else if (event.What == evBroadcast && (Options & ofSelectable) != 0) {
    void* info = event.Message.InfoPtr;
    // Without the null test, a broadcast that carries no InfoPtr would match an absent bar, and
    // its Value would be read through a null pointer.
    if (info == nullptr || (info != HScrollBar && info != VScrollBar)) {
      return;
    }
    if (event.Message.Command == cmScrollBarClicked) {
      Focus();
    } else if (event.Message.Command == cmScrollBarChanged) {
      // The vertical bar's value is an item number, so it moves the focus. The horizontal one is
      // just the indent that Draw reads, so redrawing is enough.
      if (info == VScrollBar) {
        FocusItemNum(VScrollBar->Value);
      }
      DrawView();
    }
  }
}

void TListViewer::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & (sfSelected | sfActive | sfVisible)) != 0) {
    // Read back after the base call, because aState may name one of these flags and the bars
    // depend on both.
    bool show = GetState(sfActive) && GetState(sfVisible);
    for (TScrollBar* bar : {HScrollBar, VScrollBar}) {
      if (bar != nullptr) {
        if (show) {
          bar->Show();
        } else {
          bar->Hide();
        }
      }
    }
    DrawView();
  }
}
