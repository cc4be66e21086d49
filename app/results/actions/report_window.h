// TReportWindow, what an apply, an undo or a recovery says at its end: one line a file written,
// skipped or left alone and why (replace_apply.h's report text), in a window that scrolls, so a
// long list stays readable. Esc closes it.
#pragma once

#include <string>
#include <vector>

#include "framework/views/window.h"

class TReportWindow : public TWindow {
 public:
  // TEXT is split into lines at its line ends.
  TReportWindow(const std::string& title, const std::string& text);

  void HandleEvent(TEvent& event) override;

  std::vector<std::string> Lines;
};
