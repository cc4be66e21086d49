// Buttons held, double clicks and auto repeat; see mouse_tracker.h.
#include "framework/terminal/mouse_tracker.h"

#include "framework/terminal/screen_driver.h"

namespace {

// Turns decoded mouse reports, one at a time, into at most one event each, and makes repeat events
// in between. Report updates the held-button mask, the last position and modifier keys, the last
// press and the tick of the next repeat; Auto and TicksUntilAuto work from that state, so a repeat
// carries the position of the latest report. Left and right are swapped before the button is used,
// so the held mask, the double-click judge and the events agree on the swapped value.
uint8_t Reversed(uint8_t button) {
  if (!MouseSettings().ReverseButtons) {
    return button;
  }
  if (button == mbLeftButton) {
    return mbRightButton;
  }
  if (button == mbRightButton) {
    return mbLeftButton;
  }
  return button;
}

}  // namespace

bool TMouseTracker::Report(const TMouseReport& report, uint64_t now, TEvent& event) {
  event = TEvent{};
  uint8_t button = Reversed(report.Button);
  Where = report.Where;
  ControlKeyState = report.ControlKeyState;
  event.Mouse.Where = report.Where;
  event.Mouse.ControlKeyState = report.ControlKeyState;
  switch (report.Action) {
    case TMouseReport::Press: {
      if (button == 0) {
        return false;
      }
      uint64_t delay =
          static_cast<uint64_t>(MouseSettings().DoubleDelay > 0 ? MouseSettings().DoubleDelay : 0);
      // With a delay of 8 and a first press at tick 100, tick 107 still pairs (7 < 8) and tick 108
      // does not. The order test guards the unsigned subtraction, which would wrap for an earlier
      // tick. A delay of 0 never pairs.
      bool isDouble = HaveLastPress && LastPressButton == button &&
                      LastPressWhere == report.Where && now >= LastPressTick &&
                      now - LastPressTick < delay;
      // A press that completes a double click begins no new pair, so a third click is single.
      HaveLastPress = !isDouble;
      LastPressTick = now;
      LastPressWhere = report.Where;
      LastPressButton = button;
      Held |= button;
      // A setting of zero or less counts as one tick, so no repeat is due at the tick of the press
      // itself.
      int repeat = MouseSettings().RepeatDelay > 0 ? MouseSettings().RepeatDelay : 1;
      NextAuto = now + static_cast<uint64_t>(repeat);
      event.What = evMouseDown;
      event.Mouse.Buttons = button;
      event.Mouse.DoubleClick = isDouble;
      return true;
    }
    case TMouseReport::Release: {
      // SGR names the button released; X10 does not, so then every button is up.
      uint8_t released = button != 0 ? button : Held;
      if ((Held & released) == 0) {
        return false;
      }
      Held &= static_cast<uint8_t>(~released);
      event.What = evMouseUp;
      event.Mouse.Buttons = released;
      return true;
    }
    case TMouseReport::Move:
      // The terminal's view of the held button wins: a release may have been lost outside.
      if (button == 0 && Held != 0) {
        Held = 0;
      } else if (button != 0) {
        // NextAuto stays as it was, so dragging does not put off the repeat.
        Held |= button;
      }
      event.What = evMouseMove;
      event.Mouse.Buttons = Held;
      return true;
    case TMouseReport::Wheel:
      if (report.WheelDelta == 0) {
        return false;
      }
      event.What = evMouseMove;
      event.Mouse.Buttons = Held;
      event.Mouse.Wheel = report.WheelDelta;
      return true;
  }
  return false;
}

bool TMouseTracker::Auto(uint64_t now, TEvent& event) {
  if (Held == 0 || now < NextAuto) {
    return false;
  }
  event = TEvent{};
  event.What = evMouseAuto;
  event.Mouse.Where = Where;
  event.Mouse.Buttons = Held;
  event.Mouse.ControlKeyState = ControlKeyState;
  // Counted from now, not from the tick that was due, so a late caller gets one repeat and no
  // burst.
  NextAuto = now + 1;
  return true;
}

int64_t TMouseTracker::TicksUntilAuto(uint64_t now) const {
  if (Held == 0) {
    return -1;
  }
  return now >= NextAuto ? 0 : static_cast<int64_t>(NextAuto - now);
}

void TMouseTracker::Reset() {
  Held = 0;
  // This flag alone is enough: the other LastPress fields are read only when it is set.
  HaveLastPress = false;
}
