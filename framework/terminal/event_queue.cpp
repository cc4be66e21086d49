// TEventQueue: the order of the sources, idle once, sleep, and the dry rule.
#include "framework/terminal/event_queue.h"

#include <cstdio>
#include <cstdlib>

#include "framework/core/keys.h"
#include "framework/terminal/screen_driver.h"

namespace {

// Consecutive made-up events after which a drained nested loop is taken to be stuck.
constexpr int kMaxSynthesized = 1000;
// Marks an action's place in the pushed input.
constexpr int32_t kActionMark = 0x41435431;

}  // namespace

TEventQueue::TEventQueue(TScreenDriver* driver) : Driver(driver) {}

void TEventQueue::PushAction(std::function<void()> action) {
  Actions.push_back(std::move(action));
  TEvent mark;
  mark.What = evNothing;
  mark.Message.InfoLong = kActionMark;
  Input.push_back(mark);
}

void TEventQueue::Note(const TEvent& event) {
  if ((event.What & evMouse) != 0) {
    LastMouse = event.Mouse.Where;
    if (event.What == evMouseDown) {
      MouseHeld = true;
    } else if (event.What == evMouseUp) {
      MouseHeld = false;
    }
  }
}

bool TEventQueue::Take(TEvent& event) {
  for (;;) {
    if (!Placed.empty()) {
      event = Placed.front();
      Placed.pop_front();
      return true;
    }
    if (Hooks.Render) {
      Hooks.Render();
    }
    if (!Input.empty()) {
      event = Input.front();
      Input.pop_front();
      if (event.What == evNothing && event.Message.InfoLong == kActionMark) {
        // An action is a pause in the typing: the idle step runs before it, as the user
        // looks at the screen, and after it, as after any source's callback.
        if (Hooks.Idle) {
          Hooks.Idle();
        }
        if (Hooks.Render) {
          Hooks.Render();
        }
        if (!Actions.empty()) {
          std::function<void()> action = std::move(Actions.front());
          Actions.pop_front();
          action();
        }
        if (Hooks.Idle) {
          Hooks.Idle();
        }
        continue;
      }
      return true;
    }
    if (Driver == nullptr) {
      return false;
    }
    event = TEvent();
    switch (Driver->GetEvent(event, 0)) {
      case TDriverInput::Event:
        return true;
      case TDriverInput::Resized:
      case TDriverInput::Resumed:
        event = TEvent();
        if (Hooks.Resized) {
          Hooks.Resized();
        }
        return true;
      case TDriverInput::Gone:
        if (Hooks.Gone) {
          Hooks.Gone();
        }
        // Nobody ended the loops: they end as Esc ends them.
        event = TEvent::Key(kbEsc);
        return true;
      case TDriverInput::Nothing:
        event = TEvent();
        return false;
    }
  }
}

void TEventQueue::Next(TEvent& event) {
  const bool topLevel = TopLevel;
  TopLevel = false;
  for (;;) {
    bool taken = Take(event);
    if (!taken && Draining) {
      // Ready descriptors and due timers have their turn before the input counts as dry.
      EventSources.Wait({}, 0);
      taken = Take(event);
    }
    if (taken) {
      Synthesized = 0;
      IdleRan = false;
      Note(event);
      return;
    }
    if (Draining) {
      if (Hooks.Idle) {
        Hooks.Idle();
      }
      if (topLevel) {
        InputDry = true;
        event = TEvent();
        return;
      }
      // A loop inside a handler ran out of test input: it has reached its idle look (the
      // status line follows it there); end it the way a user would.
      if (Hooks.Render) {
        Hooks.Render();
      }
      if (++Synthesized > kMaxSynthesized) {
        std::fprintf(stderr, "event queue: a nested event loop does not end on Esc\n");
        std::abort();
      }
      RanDry = true;
      if (MouseHeld) {
        event = TEvent();
        event.What = evMouseUp;
        event.Mouse.Where = LastMouse;
      } else {
        event = TEvent::Key(kbEsc);
      }
      Note(event);
      return;
    }
    if (!IdleRan) {
      IdleRan = true;
      if (Hooks.Idle) {
        Hooks.Idle();
      }
      event = TEvent();
      return;
    }
    // Nothing left to do: sleep until the terminal or another source has something.
    if (Hooks.Render) {
      Hooks.Render();
    }
    if (Driver != nullptr) {
      EventSources.Wait(Driver->InputDescriptors(), Driver->MsUntilDue());
    } else if (EventSources.Empty()) {
      // No driver and no source: nothing can ever come.
      event = TEvent();
      return;
    } else {
      EventSources.Wait({}, -1);
    }
    IdleRan = false;
  }
}
