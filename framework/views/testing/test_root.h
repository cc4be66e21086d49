// TTestRoot, the one stand-in for the application in tests of views, controls, dialogs and
// menus: a group at the top of a view tree with the program's own event queue
// (framework/terminal/event_queue.h) fed by the test instead of a terminal. Events views put
// come before input; Run handles everything queued the way the program's loop does for tests
// (the one dry rule: a loop nested in a handler that runs out of input gets a button release or
// Esc, and RanDry notes it), running the idle step (command-set changes are announced) when
// the input is used up and rendering into Frame whenever a view asked for it. Steps of the input
// may be actions, run when a loop reaches them, so that a test can look at the screen while a
// modal view is open. Roots for one layer derive from it (event_root.h, menu_test_root.h); the
// application's tests use the program itself on a memory terminal (app_tester.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/core/screen_buffer.h"
#include "framework/terminal/event_queue.h"
#include "framework/views/group.h"

class TTestRoot : public TGroup {
 public:
  explicit TTestRoot(const TRect& bounds = TRect(0, 0, 80, 25));

  // The next event for a loop, from the queue (nested loops meet the dry rule).
  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override { Events.Put(event); }

  // Input: a key, typed text (one key per character), a mouse action, a press and release at
  // WHERE (global), a command, or an action run when a loop reaches it.
  void PushKey(uint16_t keyCode, uint16_t shiftState = 0);
  void PushKeys(std::initializer_list<uint16_t> keyCodes);
  void PushText(std::string_view text);
  void PushMouse(uint16_t what, TPoint where, uint8_t buttons = mbLeftButton);
  void PushClick(TPoint where, bool doubleClick = false);
  void PushCommand(uint16_t command);
  void PushAction(std::function<void()> action);

  // Handles every queued event, including those that handling queues, then renders.
  void Run();
  // Announces a changed command set, as the program's idle step does.
  virtual void Idle();
  // Draws the tree into Frame as the program's render pass does.
  void Render();
  std::string RowText(int y) const { return Frame.RowText(y); }
  uint8_t AttrAt(int x, int y) const { return Frame.At(x, y).Attr; }

  TEventQueue Events;
  TScreenBuffer Frame;
  // The queue's pushed input and the events put by views, for tests that look at them.
  std::deque<TEvent>& Queue;
  std::deque<TEvent>& Pending;
  // A nested loop was given an event nobody pushed.
  bool& RanDry;
};
