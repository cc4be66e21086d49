// See test_root.h.
#include "framework/views/testing/test_root.h"

#include "framework/core/commands.h"
#include "framework/core/keys.h"

// Queue, Pending and RanDry refer to parts of Events, so Events must stay declared before them in
// the class.
TTestRoot::TTestRoot(const TRect& bounds)
    : TGroup(bounds),
      Queue(Events.PushedInput()),
      Pending(Events.PlacedEvents()),
      RanDry(Events.RanDry) {
  // Set directly, as no owner hands these down; sfExposed lets DrawView ask for a render pass.
  State |= sfActive | sfSelected | sfFocused | sfExposed;
  Frame.Resize(bounds.B.X - bounds.A.X, bounds.B.Y - bounds.A.Y);
  TEventQueue::THooks hooks;
  hooks.Render = [this] {
    // Taking the request clears it, so a turn in which no view asked for drawing leaves Frame as
    // it was.
    if (TakeRenderRequest()) {
      Render();
    }
  };
  hooks.Idle = [this] { Idle(); };
  Events.SetHooks(std::move(hooks));
  Events.SetDraining(true);
}

void TTestRoot::GetEvent(TEvent& event) { Events.Next(event); }

void TTestRoot::PushKey(uint16_t keyCode, uint16_t shiftState) {
  Events.PushInput(TEvent::Key(keyCode, shiftState));
}

void TTestRoot::PushKeys(std::initializer_list<uint16_t> keyCodes) {
  for (uint16_t k : keyCodes) {
    PushKey(k);
  }
}

void TTestRoot::PushText(std::string_view text) {
  for (char c : text) {
    PushKey(KeyCodeOf(c));
  }
}

void TTestRoot::PushMouse(uint16_t what, TPoint where, uint8_t buttons) {
  TEvent e;
  e.What = what;
  e.Mouse.Where = where;
  // A release carries no buttons, whatever the caller passed.
  e.Mouse.Buttons = what == evMouseUp ? 0 : buttons;
  Events.PushInput(e);
}

void TTestRoot::PushClick(TPoint where, bool doubleClick) {
  TEvent e;
  e.What = evMouseDown;
  e.Mouse.Where = where;
  e.Mouse.Buttons = mbLeftButton;
  e.Mouse.DoubleClick = doubleClick;
  Events.PushInput(e);
  e.What = evMouseUp;
  e.Mouse.Buttons = 0;
  e.Mouse.DoubleClick = false;
  Events.PushInput(e);
}

void TTestRoot::PushCommand(uint16_t command) { Events.PushInput(TEvent::Command(command)); }

void TTestRoot::PushAction(std::function<void()> action) { Events.PushAction(std::move(action)); }

void TTestRoot::Run() {
  // A flag left over from an earlier Run would end this one at its first empty event.
  Events.InputDry = false;
  while (true) {
    TEvent e;
    Events.MarkTopLevel();
    GetEvent(e);
    // An event is handled even when the input has just run dry; the loop ends on an empty event
    // with InputDry set.
    if (e.What != evNothing) {
      HandleEvent(e);
    } else if (Events.InputDry) {
      break;
    }
  }
  Render();
}

void TTestRoot::Idle() {
  if (CommandSetChanged) {
    // Cleared before the broadcast, so a handler that changes the command set again raises it for
    // the next idle step.
    CommandSetChanged = false;
    TEvent e = TEvent::Command(cmCommandSetChanged, nullptr, evBroadcast);
    TGroup::HandleEvent(e);
  }
}

void TTestRoot::Render() {
  Frame.Fill(TScreenCell{U' ', 0x07, cpSingle});
  RenderInto(Frame, TRect(0, 0, Frame.Width(), Frame.Height()));
  // A request made while drawing (a cursor placed) is done with this pass.
  TakeRenderRequest();
}
