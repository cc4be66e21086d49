// TScrollBar's drawing, clicks, thumb dragging and keys.
#include "framework/views/scroll_bar.h"

#include <algorithm>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Page areas, arrows/controls, thumb.
const TPalette kScrollBarPalette("\x04\x05\x05", 3);

// Back arrow, forward arrow, page area, thumb, bar without range.
constexpr char32_t kVerticalChars[] = {U'▲', U'▼', U'▒', U'■', U'▓'};
// Keeps the order of kVerticalChars, since DrawPos picks one of the two arrays and uses the same
// indexes for both.
constexpr char32_t kHorizontalChars[] = {U'◄', U'►', U'▒', U'■', U'▓'};

}  // namespace

// The direction follows from Size, which the base constructor has set by now. A vertical bar keeps
// to its owner's right edge and grows in height; a horizontal one keeps to the bottom and grows in
// width.
TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  if (Vertical()) {
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  } else {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  }
}

// Same order as Store. DragPos is not stored and starts at -1, so a loaded bar is not in a drag.
TScrollBar::TScrollBar(TStream& s) : TView(s) {
  Value = s.ReadI32();
  Min = s.ReadI32();
  Max = s.ReadI32();
  PgStep = s.ReadI32();
  ArStep = s.ReadI32();
}

void TScrollBar::Store(TStream& s) const {
  TView::Store(s);
  s.WriteI32(Value);
  s.WriteI32(Min);
  s.WriteI32(Max);
  s.WriteI32(PgStep);
  s.WriteI32(ArStep);
}

const TPalette& TScrollBar::GetPalette() const { return kScrollBarPalette; }

int TScrollBar::GetSize() const { return std::max(3, Vertical() ? Size.Y : Size.X); }

int TScrollBar::GetPos() const {
  int range = Max - Min;
  if (range <= 0) {
    return 1;
  }
  // Half the range is added to round to the nearest cell, and the product is 64 bits wide so that
  // large ranges don't overflow. Length 20, range 0 to 100 and value 50 give (850 + 50) / 100 + 1
  // = 10; value 100 gives 18, the cell before the arrow.
  long long pos = (static_cast<long long>(Value - Min) * (GetSize() - 3) + (range >> 1)) / range;
  return static_cast<int>(pos) + 1;
}

void TScrollBar::Draw() { DrawPos(DragPos >= 0 ? DragPos : GetPos()); }

void TScrollBar::DrawPos(int pos) {
  const char32_t* chars = Vertical() ? kVerticalChars : kHorizontalChars;
  int last = GetSize() - 1;
  TDrawBuffer b(last + 1);
  b.MoveChar(0, chars[0], MapColor(2), 1);
  if (Max == Min) {
    b.MoveChar(1, chars[4], MapColor(1), last - 1);
  } else {
    b.MoveChar(1, chars[2], MapColor(1), last - 1);
    b.MoveChar(pos, chars[3], MapColor(3), 1);
  }
  b.MoveChar(last, chars[1], MapColor(2), 1);
  // One run of cells serves both directions: at a width of 1, successive cells fall on successive
  // rows.
  WriteBuf(0, 0, Size.X, Size.Y, b);
}

int TScrollBar::PartAt(TPoint mouse, int pos) const {
  TRect extent = GetExtent();
  // The bar is widened by a cell on each side, so a pointer that slips slightly off it still
  // counts; farther out the result is -1.
  extent.Grow(1, 1);
  if (!extent.Contains(mouse)) {
    return -1;
  }
  int mark = Vertical() ? mouse.Y : mouse.X;
  int last = GetSize() - 1;
  int part;
  // The thumb is tested before the areas around it. Without a range none is drawn, so its cell
  // counts as page area.
  if (mark == pos && Max != Min) {
    return sbIndicator;
  }
  if (mark < 1) {
    part = sbLeftArrow;
  } else if (mark < pos) {
    part = sbPageLeft;
  } else if (mark < last) {
    part = sbPageRight;
  } else {
    part = sbRightArrow;
  }
  // The vertical parts are numbered 4 above their horizontal counterparts: sbPageRight 3 becomes
  // sbPageDown 7.
  return Vertical() ? part + 4 : part;
}

int TScrollBar::ScrollStep(int part) {
  // Bit 1 of a part means page rather than arrow, bit 0 means forwards. sbPageUp is 6, so it gives
  // -PgStep. sbIndicator does not fit this scheme, and HandleEvent keeps it out.
  int step = (part & 2) != 0 ? PgStep : ArStep;
  return (part & 1) == 0 ? -step : step;
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

// The other setters all end here. A maximum below the minimum is raised to it, which std::clamp
// needs. An unchanged value is not broadcast, so a listener that writes the same value back starts
// no endless exchange. The steps are stored last: during the broadcast the old ones still hold.
void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  int oldValue = Value;
  if (oldValue != aValue || Min != aMin || Max != aMax) {
    Value = aValue;
    Min = aMin;
    Max = aMax;
    DrawView();
    if (oldValue != aValue) {
      ScrollDraw();
    }
  }
  PgStep = aPgStep;
  ArStep = aArStep;
}

void TScrollBar::SetRange(int aMin, int aMax) { SetParams(Value, aMin, aMax, PgStep, ArStep); }

void TScrollBar::SetStep(int aPgStep, int aArStep) { SetParams(Value, Min, Max, aPgStep, aArStep); }

void TScrollBar::SetValue(int aValue) { SetParams(aValue, Min, Max, PgStep, ArStep); }

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    int pos = GetPos();
    int part = PartAt(MakeLocal(event.Mouse.Where), pos);
    if (part < 0) {
      return;
    }
    if (part != sbIndicator) {
      do {
        // The part is worked out again each time because the thumb moves. Paging stops once the
        // thumb reaches the pointer, and also while the pointer is off the part first pressed.
        if (PartAt(MakeLocal(event.Mouse.Where), GetPos()) == part) {
          SetValue(Value + ScrollStep(part));
        }
      } while (MouseEvent(event, evMouseAuto));
    } else {
      TRect extent = GetExtent();
      extent.Grow(1, 1);
      int last = GetSize() - 1;
      bool tracking = true;
      do {
        TPoint mouse = MakeLocal(event.Mouse.Where);
        tracking = extent.Contains(mouse);
        int at = pos;
        if (tracking) {
          at = std::clamp(Vertical() ? mouse.Y : mouse.X, 1, std::max(1, last - 1));
        } else {
          at = GetPos();
        }
        // A drag moves just the drawn thumb; Value waits for the release. With the pointer
        // outside, the thumb goes back to its real place, and a release there keeps the old value.
        DragPos = at;
        pos = at;
        DrawView();
      } while (MouseEvent(event, evMouseMove));
      // Reset before SetValue, whose redraw would otherwise still show the dragged position.
      DragPos = -1;
      if (tracking && last > 2) {
        int span = last - 2;
        // The inverse of GetPos, again rounded: length 20 gives span 17, so position 10 in 0 to
        // 100 becomes (900 + 8) / 17 = 53. A bar of 3 cells has span 0 and is kept out by the test
        // above.
        SetValue(
            static_cast<int>((static_cast<long long>(pos - 1) * (Max - Min) + (span >> 1)) / span) +
            Min);
      }
      // Needed when the drag ends on the old value, for which SetValue draws nothing.
      DrawView();
    }
    ClearEvent(event);
  } else if (event.What == evKeyDown && (State & sfVisible) != 0) {
    // Here sbIndicator means that no step applies and target already holds an end of the range.
    int part = sbIndicator;
    int target = Value;
    uint16_t key = CtrlToArrow(event.KeyDown.KeyCode);
    if (!Vertical()) {
      switch (key) {
        case kbLeft:
          part = sbLeftArrow;
          break;
        case kbRight:
          part = sbRightArrow;
          break;
        case kbCtrlLeft:
          part = sbPageLeft;
          break;
        case kbCtrlRight:
          part = sbPageRight;
          break;
        case kbHome:
          target = Min;
          break;
        case kbEnd:
          target = Max;
          break;
        default:
          return;
      }
    } else {
      switch (key) {
        case kbUp:
          part = sbUpArrow;
          break;
        case kbDown:
          part = sbDownArrow;
          break;
        case kbPgUp:
          part = sbPageUp;
          break;
        case kbPgDn:
          part = sbPageDown;
          break;
        case kbCtrlPgUp:
          target = Min;
          break;
        case kbCtrlPgDn:
          target = Max;
          break;
        default:
          return;
      }
    }
    // Sent once the key is known to be used, and before the value changes, so a list viewer can
    // take the focus first.
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    if (part != sbIndicator) {
      target = Value + ScrollStep(part);
    }
    SetValue(target);
    ClearEvent(event);
  }
}
