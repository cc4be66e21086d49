// TScroller's coupling with its scroll bars.
#include "framework/views/scroller.h"

#include "framework/core/commands.h"
#include "framework/objects/stream.h"
#include "framework/views/scroll_bar.h"

namespace {

// Lines that one notch of the mouse wheel scrolls.
constexpr int kWheelStep = 3;

// Normal text, selected text.
const TPalette kScrollerPalette("\x06\x07", 2);

void ShowBar(TScrollBar* bar, bool show) {
  if (bar == nullptr) {
    return;
  }
  if (show) {
    bar->Show();
  } else {
    bar->Hide();
  }
}

}  // namespace

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar) {
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseMove;  // mouse moves for the wheel
}

// Reads in Store's order, the bars before the numbers.
TScroller::TScroller(TStream& s) : TView(s) {
  GetPeerViewPtr(s, HScrollBar);
  GetPeerViewPtr(s, VScrollBar);
  Delta.X = s.ReadI16();
  Delta.Y = s.ReadI16();
  Limit.X = s.ReadI16();
  Limit.Y = s.ReadI16();
}

void TScroller::Store(TStream& s) const {
  TView::Store(s);
  PutPeerViewPtr(s, HScrollBar);
  PutPeerViewPtr(s, VScrollBar);
  s.WriteI16(static_cast<int16_t>(Delta.X));
  s.WriteI16(static_cast<int16_t>(Delta.Y));
  s.WriteI16(static_cast<int16_t>(Limit.X));
  s.WriteI16(static_cast<int16_t>(Limit.Y));
}

const TPalette& TScroller::GetPalette() const { return kScrollerPalette; }

// Sets the position and size itself, as SetLimit needs the new Size for the bars' ranges. The lock
// holds back drawing while the bars report changes, and the pending flag is dropped because the
// view is then drawn once in any case.
void TScroller::ChangeBounds(const TRect& bounds) {
  Origin = bounds.A;
  Size = bounds.B - bounds.A;
  ++DrawLock;
  SetLimit(Limit.X, Limit.Y);
  --DrawLock;
  DrawFlag = false;
  DrawView();
}

void TScroller::CheckDraw() {
  if (DrawLock == 0 && DrawFlag) {
    DrawFlag = false;
    DrawView();
  }
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // Without a vertical bar there is nothing to scroll, and the wheel event is left uncleared for
  // others.
  if (event.What == evMouseMove && event.Mouse.Wheel != 0 && VScrollBar != nullptr) {
    ScrollTo(Delta.X, Delta.Y + event.Mouse.Wheel * kWheelStep);
    ClearEvent(event);
    return;
  }
  if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
      event.Message.InfoPtr != nullptr &&
      (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
    ScrollDraw();
  }
}

void TScroller::ScrollDraw() {
  TPoint d{HScrollBar != nullptr ? HScrollBar->Value : 0,
           VScrollBar != nullptr ? VScrollBar->Value : 0};
  if (d != Delta) {
    // Moves the cursor against the scroll so that it stays on the same text: row 5 with Delta.Y
    // going from 10 to 12 becomes row 3. It must come before Delta is overwritten.
    SetCursor(Cursor.X + Delta.X - d.X, Cursor.Y + Delta.Y - d.Y);
    Delta = d;
    if (DrawLock != 0) {
      DrawFlag = true;
    } else {
      DrawView();
    }
  }
}

// Delta is not set here: the bars clamp the values, and their broadcasts come back through
// HandleEvent to ScrollDraw, which takes them over. The lock turns a change on both axes into one
// redraw.
void TScroller::ScrollTo(int x, int y) {
  ++DrawLock;
  if (HScrollBar != nullptr) {
    HScrollBar->SetValue(x);
  }
  if (VScrollBar != nullptr) {
    VScrollBar->SetValue(y);
  }
  --DrawLock;
  CheckDraw();
}

void TScroller::SetLimit(int x, int y) {
  Limit = {x, y};
  // DrawLock is a count, so this nests inside ChangeBounds, where CheckDraw then leaves the
  // drawing to the outer caller.
  ++DrawLock;
  if (HScrollBar != nullptr) {
    HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, Size.X - 1, HScrollBar->ArStep);
  }
  if (VScrollBar != nullptr) {
    // The range ends where the last line meets the bottom edge: limit 100 in 20 rows gives a
    // maximum of 80 and a page of 19. Content shorter than the view gives a negative maximum,
    // which SetParams raises to 0.
    VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
  }
  --DrawLock;
  CheckDraw();
}

void TScroller::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & (sfActive | sfSelected)) != 0) {
    // Asked after the base call for both flags together, since aState may name just one of them.
    bool show = GetState(sfActive | sfSelected);
    ShowBar(HScrollBar, show);
    ShowBar(VScrollBar, show);
  }
}
