// TEventRoot, the testing root (framework/views/testing/test_root.h) as tests of controls and
// dialogs use it: a group at the top of a view tree with the input a test queued and the events
// views put, which come before further input. A modal loop that runs out of input gets Esc (or
// the release of a held button) under the one dry rule, and RanDry notes that it did, so a test
// never hangs. Pump handles everything the way the event loop would.
#pragma once

#include <functional>

#include "framework/views/testing/test_root.h"

class TEventRoot : public TTestRoot {
 public:
  explicit TEventRoot(const TRect& bounds = TRect(0, 0, 80, 25)) : TTestRoot(bounds) {}

  void GetEvent(TEvent& event) override;
  // Handles every queued event, including those that handling queues.
  void Pump() { Run(); }

  // Called once, at the first GetEvent of a modal run, while the modal view is in place.
  std::function<void()> OnFirstGetEvent;
};
