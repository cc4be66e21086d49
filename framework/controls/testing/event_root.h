// TEventRoot, a stand-in for the application in tests of controls and dialogs: a group at the top
// of a view tree with the input a test queued and the events views put (PutEvent), which, as in
// the application, come before further input. GetEvent (which modal loops call) takes the next
// event; when both have run dry while something waits for input it hands out cmCancel (and notes
// that it did) so that a test never hangs. Pump handles everything the way the event loop would.
#pragma once

#include <deque>
#include <functional>

#include "framework/views/group.h"

class TEventRoot : public TGroup {
 public:
  explicit TEventRoot(const TRect& bounds = TRect(0, 0, 80, 25));

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;

  // Queues a key, a typed text (one event per character), a mouse press and release at WHERE
  // (global), or a command.
  void PushKey(uint16_t keyCode, uint16_t shiftState = 0);
  void PushText(std::string_view text);
  void PushClick(TPoint where, bool doubleClick = false);
  void PushCommand(uint16_t command);
  // Handles every queued event, including those that handling queues.
  void Pump();

  // Input pushed by the test, and events put by views.
  std::deque<TEvent> Queue;
  std::deque<TEvent> Pending;
  // Called once, at the first GetEvent of a modal run, while the modal view is in place.
  std::function<void()> OnFirstGetEvent;
  bool RanDry = false;
};
