// Moving and resizing a view by mouse or keyboard (TView::DragView), as windows do when their
// frame is dragged or when the user picks Size/Move. The view is kept inside the limits its
// drag mode asks for, and its size within the limits it gives.
#include <algorithm>

#include "framework/core/keys.h"
#include "framework/views/group.h"
#include "framework/views/view.h"

namespace {

// Changes P (moving) or S (growing) by one key press.
void ChangeByKey(uint8_t mode, int dx, int dy, TPoint& p, TPoint& s, bool grow) {
  // Shift picks growing over moving. When the mode does not allow the one picked, the key does
  // nothing rather than falling back to the other.
  if ((mode & dmDragGrow) != 0 && grow) {
    s.X += dx;
    s.Y += dy;
  } else if ((mode & dmDragMove) != 0 && !grow) {
    p.X += dx;
    p.Y += dy;
  }
}

}  // namespace

void TView::MoveGrow(TPoint p, TPoint s, TRect& limits, TPoint minSize, TPoint maxSize,
                     uint8_t mode) {
  // The size is settled first, because the position limits below depend on it.
  s.X = std::min(std::max(s.X, minSize.X), maxSize.X);
  s.Y = std::min(std::max(s.Y, minSize.Y), maxSize.Y);
  // Without any dmLimit flag at least one cell stays inside the limits: a view 10 wide in columns
  // 0 to 80 may start anywhere from -9 to 79.
  p.X = std::min(std::max(p.X, limits.A.X - s.X + 1), limits.B.X - 1);
  p.Y = std::min(std::max(p.Y, limits.A.Y - s.Y + 1), limits.B.Y - 1);
  if ((mode & dmLimitLoX) != 0) {
    p.X = std::max(p.X, limits.A.X);
  }
  if ((mode & dmLimitLoY) != 0) {
    p.Y = std::max(p.Y, limits.A.Y);
  }
  // The far edge is applied last and wins when the view is larger than the limits: 90 wide in 0 to
  // 80 ends up at -10.
  if ((mode & dmLimitHiX) != 0) {
    p.X = std::min(p.X, limits.B.X - s.X);
  }
  if ((mode & dmLimitHiY) != 0) {
    p.Y = std::min(p.Y, limits.B.Y - s.Y);
  }
  TRect r(p.X, p.Y, p.X + s.X, p.Y + s.Y);
  Locate(r);
}

void TView::DragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize) {
  SetState(sfDragging, true);
  // Mouse positions are global while Origin counts from the owner, so they are converted before
  // the two are combined.
  auto local = [this](TPoint where) { return Owner != nullptr ? Owner->MakeLocal(where) : where; };
  if (event.What == evMouseDown) {
    if ((mode & dmDragMove) != 0) {
      // Keeps the grabbed cell under the mouse: a view at column 10 pressed at column 13 gives -3,
      // so a mouse at 20 puts it at 17.
      TPoint offset = Origin - local(event.Mouse.Where);
      do {
        MoveGrow(local(event.Mouse.Where) + offset, Size, limits, minSize, maxSize, mode);
      } while (MouseEvent(event, evMouseMove));
    } else {
      // The same idea for the size: 20 wide and pressed at column 29 gives -9, so a mouse at 31
      // makes it 22 wide.
      TPoint offset = Size - local(event.Mouse.Where);
      do {
        MoveGrow(Origin, local(event.Mouse.Where) + offset, limits, minSize, maxSize, mode);
      } while (MouseEvent(event, evMouseMove));
    }
  } else {
    TRect saved = GetBounds();
    do {
      // Read afresh for each key, so steps that the limits cut off do not add up.
      TPoint p = Origin;
      TPoint s = Size;
      KeyEvent(event);
      bool shift = (event.KeyDown.ControlKeyState & kbShift) != 0;
      switch (event.KeyDown.KeyCode) {
        case kbLeft:
          ChangeByKey(mode, -1, 0, p, s, shift);
          break;
        case kbRight:
          ChangeByKey(mode, 1, 0, p, s, shift);
          break;
        case kbUp:
          ChangeByKey(mode, 0, -1, p, s, shift);
          break;
        case kbDown:
          ChangeByKey(mode, 0, 1, p, s, shift);
          break;
        case kbCtrlLeft:
          ChangeByKey(mode, -8, 0, p, s, shift);
          break;
        case kbCtrlRight:
          ChangeByKey(mode, 8, 0, p, s, shift);
          break;
        case kbHome:
          p.X = limits.A.X;
          break;
        case kbEnd:
          // With limits from 0 to 80 and a width of 20 this is column 60, where the right edge
          // touches the limit.
          p.X = limits.B.X - s.X;
          break;
        case kbPgUp:
          p.Y = limits.A.Y;
          break;
        case kbPgDn:
          p.Y = limits.B.Y - s.Y;
          break;
        default:
          break;
      }
      MoveGrow(p, s, limits, minSize, maxSize, mode);
    } while (event.KeyDown.KeyCode != kbEnter && event.KeyDown.KeyCode != kbEsc);
    // Each key has already moved the real view, so Esc has to put the saved bounds back.
    if (event.KeyDown.KeyCode == kbEsc) {
      Locate(saved);
    }
  }
  SetState(sfDragging, false);
}
