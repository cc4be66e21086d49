// The one event queue of a view tree's root, and its one "input ran dry" rule. Events come
// from three places in a fixed order: events put by views (PutEvent), then input (the screen
// driver's, or, for a root without a driver, input a test pushed, which may hold actions to run
// when their turn comes), then the other sources (event_sources.h). When all are used up the
// idle step runs once; the next fetch sleeps in one poll() until input or a source has
// something. A test drains instead of sleeping: the loop that started the draining sees
// InputDry and stops, while a loop nested in a handler (a modal dialog, a menu, a drag) gets
// what a user would give to end it: the release of a held mouse button, else Esc (RanDry notes
// it; a nested loop that does not end within a thousand of these aborts the test). The roots
// hook in their render pass, idle step, resize and hang-up handling: the program
// (framework/app/program.h) and the testing root (framework/views/testing/test_root.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "framework/core/event.h"
#include "framework/terminal/event_sources.h"

class TScreenDriver;

class TEventQueue {
 public:
  struct THooks {
    std::function<void()> Render;   // before each look for input and before sleeping
    std::function<void()> Idle;     // the input ran dry
    std::function<void()> Resized;  // the driver reported a new size or a resume
    std::function<void()> Gone;     // the driver's terminal hung up (may throw to end loops)
  };

  // DRIVER (may be null: input is pushed) must outlive the queue.
  explicit TEventQueue(TScreenDriver* driver = nullptr);

  void SetHooks(THooks hooks) { Hooks = std::move(hooks); }
  // An event put by a view: handed out before any input.
  void Put(const TEvent& event) { Placed.push_back(event); }
  // Input for a root without a driver, in the order a terminal would give it.
  void PushInput(const TEvent& event) { Input.push_back(event); }
  // ACTION runs when a loop reaches it in the input, as if it were typed there; it stands for
  // a pause in the typing, so the idle step runs before and after it.
  void PushAction(std::function<void()> action);

  // The next event. With nothing there it runs the idle step once and gives an event of the
  // kind nothing; asked again, it sleeps until there is something (or, draining, applies the
  // dry rule).
  void Next(TEvent& event);
  // The next call of Next comes from the loop that drains: it stops on InputDry.
  void MarkTopLevel() { TopLevel = true; }

  // Draining (tests): never sleep, look at the sources once, apply the dry rule.
  void SetDraining(bool on) { Draining = on; }
  bool IsDraining() const { return Draining; }
  // The draining loop's last Next found all input used up.
  bool InputDry = false;
  // A nested loop was given an event that nobody typed.
  bool RanDry = false;
  // Nothing put and no pushed input left.
  bool Empty() const { return Placed.empty() && Input.empty(); }

  TEventSources& Sources() { return EventSources; }
  // The events put by views and the pushed input, for tests that look at or change them.
  std::deque<TEvent>& PlacedEvents() { return Placed; }
  std::deque<TEvent>& PushedInput() { return Input; }

 private:
  // Takes the next event put or input into EVENT; false when there is none.
  bool Take(TEvent& event);
  void Note(const TEvent& event);

  TScreenDriver* Driver;
  THooks Hooks;
  std::deque<TEvent> Placed;
  std::deque<TEvent> Input;
  std::deque<std::function<void()>> Actions;
  TEventSources EventSources;
  bool Draining = false;
  bool TopLevel = false;
  bool IdleRan = false;
  bool MouseHeld = false;
  TPoint LastMouse;
  int Synthesized = 0;
};
