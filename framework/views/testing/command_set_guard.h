// The command set is the framework's one program-wide set (TView::CurCommandSet): a test that
// changes it holds a TCommandSetGuard, which puts the set (and its changed flag) back as it was
// when the guard goes, however the test ends.
#pragma once

#include "framework/views/view.h"

class TCommandSetGuard {
 public:
  // ENABLEALL: the test starts with every command enabled.
  explicit TCommandSetGuard(bool enableAll = false)
      : Saved(TView::CurCommandSet), SavedChanged(TView::CommandSetChanged) {
    if (enableAll) {
      TView::CurCommandSet.EnableAll();
    }
  }
  ~TCommandSetGuard() {
    TView::CurCommandSet = Saved;
    TView::CommandSetChanged = SavedChanged;
  }
  TCommandSetGuard(const TCommandSetGuard&) = delete;
  TCommandSetGuard& operator=(const TCommandSetGuard&) = delete;

 private:
  TCommandSet Saved;
  bool SavedChanged;
};
