// TFrame's look and its mouse handling. The frame is the back-most subview of its window and
// covers it whole, so its blank middle is the window's background.
#include "framework/views/frame.h"

#include <algorithm>
#include <string>

#include "framework/core/commands.h"
#include "framework/core/text.h"
#include "framework/objects/stream.h"
#include "framework/views/window.h"

namespace {

// Frame palette: passive frame, passive title, active frame, active title, icons.
const TPalette kFramePalette("\x01\x01\x02\x02\x03", 5);

// The characters of one frame row: left corner or side, fill, right corner or side.
struct TFrameRow {
  char32_t Left, Fill, Right;
};
// Single lines (rows 0-2) and double lines (rows 3-5): top, middle, bottom.
constexpr TFrameRow kFrameRows[] = {
    {U'┌', U'─', U'┐'}, {U'│', U' ', U'│'}, {U'└', U'─', U'┘'},
    {U'╔', U'═', U'╗'}, {U'║', U' ', U'║'}, {U'╚', U'═', U'╝'},
};

// The fill covers the whole width first, then the corners overwrite its ends. At width 1 only the
// left character is put.
void FrameLine(TDrawBuffer& b, const TFrameRow& row, int width, uint8_t attr) {
  b.MoveChar(0, row.Fill, attr, width);
  b.PutChar(0, row.Left);
  if (width > 1) {
    b.PutChar(width - 1, row.Right);
  }
}

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TFrame::TFrame(TStream& s) : TView(s) {}

// Null when the owner is missing or is no TWindow, so callers test the result before using it.
TWindow* TFrame::Window() const { return dynamic_cast<TWindow*>(Owner); }

const TPalette& TFrame::GetPalette() const { return kFramePalette; }

void TFrame::Draw() {
  uint16_t cFrame;
  uint16_t cTitle;
  int style;
  // Dragging is tested before active, so an active window shows single lines while it is dragged.
  if ((State & sfDragging) != 0) {
    cFrame = 0x0505;
    cTitle = 0x0005;
    style = 0;
  } else if ((State & sfActive) == 0) {
    cFrame = 0x0101;
    cTitle = 0x0002;
    style = 0;
  } else {
    cFrame = 0x0503;
    cTitle = 0x0004;
    // STYLE is the index of the top row in kFrameRows; the middle and bottom rows follow at STYLE
    // + 1 and STYLE + 2.
    style = 3;
  }
  // Each value holds two palette indexes: the low byte colours plain cells, the high byte the
  // parts between tildes in MoveCStr.
  cFrame = GetColor(cFrame);
  cTitle = GetColor(cTitle);
  uint8_t frameAttr = static_cast<uint8_t>(cFrame & 0xFF);
  int width = Size.X;
  TWindow* w = Window();
  uint8_t flags = w != nullptr ? w->Flags : 0;

  TDrawBuffer b(width);
  FrameLine(b, kFrameRows[style], width, frameAttr);
  int room = width - 10;
  if ((flags & (wfClose | wfZoom)) != 0) {
    room -= 6;
  }
  // Numbers up to 99 are shown, ending where a one-digit number stands; Alt with a digit
  // reaches only 1 to 9, the window list the others.
  if (w != nullptr && w->Number != wnNoNumber && w->Number > 0 && w->Number < 100) {
    const std::string digits = std::to_string(w->Number);
    const int count = static_cast<int>(digits.size());
    room -= 3 + count;
    // With a zoom icon, width 40 and number 12, AT is 8: the digits take columns 32 and 33, and a
    // lone digit would also stand at 33.
    int at = ((flags & wfZoom) != 0 ? 7 : 3) + count - 1;
    if (width - at >= 0) {
      b.MoveStr(width - at, digits, frameAttr, count);
    }
  }
  if (w != nullptr && room > 0) {
    std::string title = w->GetTitle(room);
    int len = std::min(TextWidth(title), room);
    if (len > 0) {
      // Width 40 and a title of 10 cells give AT 15, with blanks at 14 and 25 to part the title
      // from the line. ROOM is at most width - 10, so AT - 1 never falls below 4.
      int at = (width - len) / 2;
      b.PutChar(at - 1, U' ');
      int used = b.MoveStr(at, title, static_cast<uint8_t>(cTitle & 0xFF), len);
      b.PutChar(at + used, U' ');
    }
  }
  if ((State & sfActive) != 0) {
    if ((flags & wfClose) != 0) {
      b.MoveCStr(2, "[~■~]", cFrame);
    }
    if ((flags & wfZoom) != 0 && w != nullptr) {
      TPoint min;
      TPoint max;
      w->SizeLimits(min, max);
      // A window already at its largest size gets the two-way arrow.
      b.MoveCStr(width - 5, w->Size == max ? "[~↕~]" : "[~↑~]", cFrame);
    }
  }
  // The same buffer serves all three kinds of row, so each must be written out before the next
  // FrameLine overwrites it.
  WriteLine(0, 0, width, 1, b);
  FrameLine(b, kFrameRows[style + 1], width, frameAttr);
  WriteLine(0, 1, width, Size.Y - 2, b);
  FrameLine(b, kFrameRows[style + 2], width, frameAttr);
  if ((State & sfActive) != 0 && (flags & wfGrow) != 0 && width >= 2) {
    b.MoveCStr(width - 2, "~─┘~", cFrame);
  }
  WriteLine(0, Size.Y - 1, width, 1, b);
}

// Redraws only for the two state bits that Draw looks at.
void TFrame::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & (sfActive | sfDragging)) != 0) {
    DrawView();
  }
}

bool TFrame::TrackIcon(TEvent& event, int from, int to) {
  // The loop body is empty because MouseEvent updates EVENT itself; afterwards Where is the place
  // of release.
  while (MouseEvent(event, evMouseMove)) {
  }
  TPoint mouse = MakeLocal(event.Mouse.Where);
  return mouse.Y == 0 && mouse.X >= from && mouse.X <= to;
}

void TFrame::DragWindow(TEvent& event, uint8_t mode) {
  TWindow* w = Window();
  if (w == nullptr || w->Owner == nullptr) {
    return;
  }
  TRect limits = w->Owner->GetExtent();
  TPoint min;
  TPoint max;
  w->SizeLimits(min, max);
  // MODE adds move or grow to the window's own DragMode, and the owner's extent sets the limits.
  w->DragView(event, static_cast<uint8_t>(w->DragMode | mode), limits, min, max);
  ClearEvent(event);
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  TWindow* w = Window();
  if (event.What != evMouseDown || w == nullptr) {
    return;
  }
  TPoint mouse = MakeLocal(event.Mouse.Where);
  // The icons and the resize corner are drawn only on an active window, so they respond only then;
  // a press there on an inactive one counts as the plain top line and may move it.
  bool active = (State & sfActive) != 0;
  if (mouse.Y == 0) {
    if ((w->Flags & wfClose) != 0 && active && mouse.X >= 2 && mouse.X <= 4) {
      if (TrackIcon(event, 2, 4)) {
        // The command is queued rather than carried out here, so this handler finishes first.
        PutEvent(TEvent::Command(cmClose, w));
      }
      // The press is used up even when the button is released outside the icon.
      ClearEvent(event);
    } else if ((w->Flags & wfZoom) != 0 && active &&
               ((mouse.X >= Size.X - 5 && mouse.X <= Size.X - 3) || event.Mouse.DoubleClick)) {
      // A double click zooms at once from anywhere on the top line outside the active close icon,
      // without waiting for the release. At width 40 the icon spans columns 35 to 37, where Draw
      // puts it.
      if (event.Mouse.DoubleClick || TrackIcon(event, Size.X - 5, Size.X - 3)) {
        PutEvent(TEvent::Command(cmZoom, w));
      }
      ClearEvent(event);
    } else if ((w->Flags & wfMove) != 0) {
      DragWindow(event, dmDragMove);
    }
  } else if (active && mouse.Y >= Size.Y - 1 && mouse.X >= Size.X - 2 && (w->Flags & wfGrow) != 0) {
    DragWindow(event, dmDragGrow);
  }
}
