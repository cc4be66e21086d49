// TEventRoot: the queue and the pump.
#include "framework/controls/testing/event_root.h"

#include <cstring>

#include "framework/core/commands.h"
#include "framework/core/keys.h"

TEventRoot::TEventRoot(const TRect& bounds) : TGroup(bounds) {
  State |= sfActive | sfSelected | sfFocused | sfExposed;
}

void TEventRoot::GetEvent(TEvent& event) {
  if (OnFirstGetEvent) {
    auto hook = std::move(OnFirstGetEvent);
    OnFirstGetEvent = nullptr;
    hook();
  }
  std::deque<TEvent>& from = Pending.empty() ? Queue : Pending;
  if (from.empty()) {
    RanDry = true;
    event = TEvent::Command(cmCancel);
    return;
  }
  event = from.front();
  from.pop_front();
}

void TEventRoot::PutEvent(const TEvent& event) { Pending.push_back(event); }

void TEventRoot::PushKey(uint16_t keyCode, uint16_t shiftState) {
  Queue.push_back(TEvent::Key(keyCode, shiftState));
}

void TEventRoot::PushText(std::string_view text) {
  for (char c : text) {
    Queue.push_back(TEvent::Key(KeyCodeOf(c)));
  }
}

void TEventRoot::PushClick(TPoint where, bool doubleClick) {
  TEvent e;
  e.What = evMouseDown;
  e.Mouse.Where = where;
  e.Mouse.Buttons = mbLeftButton;
  e.Mouse.DoubleClick = doubleClick;
  Queue.push_back(e);
  e.What = evMouseUp;
  e.Mouse.Buttons = 0;
  e.Mouse.DoubleClick = false;
  Queue.push_back(e);
}

void TEventRoot::PushCommand(uint16_t command) { Queue.push_back(TEvent::Command(command)); }

void TEventRoot::Pump() {
  while (!Pending.empty() || !Queue.empty()) {
    std::deque<TEvent>& from = Pending.empty() ? Queue : Pending;
    TEvent e = from.front();
    from.pop_front();
    HandleEvent(e);
  }
}
