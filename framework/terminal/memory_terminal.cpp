// The memory terminal; see memory_terminal.h.
#include "framework/terminal/memory_terminal.h"

#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/terminal/key_table.h"

TMemoryTerminal::TMemoryTerminal(int width, int height) : Size{width, height} {
  // A blank picture of the start size, so that reading back before the first Flush works.
  Diff.Update(TScreenBuffer(width, height));
  // The update above made the blanks the shown picture. Without this, the first Flush would count
  // only the cells that differ from blanks instead of the whole screen.
  Diff.Invalidate();
}

void TMemoryTerminal::Flush(const TScreenBuffer& frame, TPoint cursor, TCursorShape shape) {
  // Update compares FRAME with the picture shown before and keeps it as the new one, which Screen,
  // RowText and CellAt then read.
  Runs = Diff.Update(frame);
  CursorWhere = cursor;
  Shape = shape;
  ++Flushes;
}

TDriverInput TMemoryTerminal::GetEvent(TEvent& event, int /*timeoutMs*/) {
  // Once Gone was delivered it is final: input pushed later stays in the queue unread.
  if (IsGone) {
    event = TEvent{};
    return TDriverInput::Gone;
  }
  if (Queue.empty()) {
    event = TEvent{};
    return TDriverInput::Nothing;
  }
  // Taken as a copy, since pop_front destroys the queued entry.
  TQueued next = Queue.front();
  Queue.pop_front();
  event = next.Event;
  // Set only when the Gone entry is reached, so that input queued before it is still answered.
  IsGone = next.Kind == TDriverInput::Gone;
  // After either event the next Flush sends every cell again.
  if (next.Kind == TDriverInput::Resized || next.Kind == TDriverInput::Resumed) {
    Diff.Invalidate();
  }
  return next.Kind;
}

void TMemoryTerminal::Suspend() {
  IsSuspended = true;
  ++Suspends;
}

void TMemoryTerminal::Resume() {
  IsSuspended = false;
  // Mouse state from before the suspension must not affect later reports. No Resumed event is
  // queued here; PushResumed does that.
  Tracker.Reset();
  Diff.Invalidate();
}

void TMemoryTerminal::SetSize(int width, int height) {
  // The size changes at once, so GetSize gives the new one even before Resized is read from the
  // queue.
  Size = {width, height};
  Queue.push_back({TDriverInput::Resized, TEvent{}});
}

void TMemoryTerminal::PushEvent(const TEvent& event) {
  Queue.push_back({TDriverInput::Event, event});
}

void TMemoryTerminal::PushKey(uint16_t keyCode, uint16_t controlKeyState) {
  PushEvent(TEvent::Key(keyCode, controlKeyState));
}

void TMemoryTerminal::PushText(std::string_view text) {
  while (!text.empty()) {
    // The loop advances by this length, so it must be at least one byte.
    std::size_t length = DecodeChar(text).Bytes;
    TEvent event;
    event.What = evKeyDown;
    event.KeyDown = CharKeyEvent(text.substr(0, length));
    if (event.KeyDown.KeyCode != kbNoKey) {
      PushEvent(event);
    }
    text.remove_prefix(length);
  }
}

void TMemoryTerminal::PushBytes(std::string_view bytes) {
  // Decoder and Tracker live as long as the terminal, so state carries over from one call to the
  // next. All mouse reports of one call share the same tick.
  Decoder.Feed(bytes);
  TInputItem item;
  while (Decoder.Next(item, true)) {
    TEvent event;
    if (item.Kind == TInputKind::Key) {
      event.What = evKeyDown;
      event.KeyDown = item.KeyDown;
      PushEvent(event);
    } else if (Tracker.Report(item.Mouse, Ticks, event)) {
      PushEvent(event);
    }
  }
}

void TMemoryTerminal::PushMouse(uint16_t what, TPoint where, uint8_t buttons, bool doubleClick,
                                uint16_t controlKeyState) {
  // This path goes around Tracker, so the caller decides what is a double click.
  TEvent event;
  event.What = what;
  event.Mouse.Where = where;
  event.Mouse.Buttons = buttons;
  event.Mouse.DoubleClick = doubleClick;
  event.Mouse.ControlKeyState = controlKeyState;
  PushEvent(event);
}

void TMemoryTerminal::PushClick(TPoint where, uint8_t buttons) {
  PushMouse(evMouseDown, where, buttons);
  PushMouse(evMouseUp, where, buttons);
}

void TMemoryTerminal::PushDoubleClick(TPoint where, uint8_t buttons) {
  PushClick(where, buttons);
  PushMouse(evMouseDown, where, buttons, true);
  PushMouse(evMouseUp, where, buttons);
}

void TMemoryTerminal::PushMove(TPoint where, uint8_t buttons) {
  PushMouse(evMouseMove, where, buttons);
}

void TMemoryTerminal::PushWheel(TPoint where, int delta) {
  TEvent event;
  // The wheel has no event type of its own: it is a move with a nonzero Wheel.
  event.What = evMouseMove;
  event.Mouse.Where = where;
  event.Mouse.Wheel = delta;
  PushEvent(event);
}

void TMemoryTerminal::PushResumed() { Queue.push_back({TDriverInput::Resumed, TEvent{}}); }

void TMemoryTerminal::PushGone() { Queue.push_back({TDriverInput::Gone, TEvent{}}); }
