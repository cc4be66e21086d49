// TEventRoot: the testing root with a hook at the first fetch of a modal run.
#include "framework/controls/testing/event_root.h"

void TEventRoot::GetEvent(TEvent& event) {
  if (OnFirstGetEvent) {
    auto hook = std::move(OnFirstGetEvent);
    OnFirstGetEvent = nullptr;
    hook();
  }
  TTestRoot::GetEvent(event);
}
