// Window|Narrow (Ctrl-N) on a result window: a one-line input on the window's top frame row
// filters the viewer's rows as it is typed (line_filter.h: every word, "!word" for lines without
// it, case ignored unless the text has a capital), while the frame's count says "N of M lines".
// Enter keeps the narrowing; Esc shows all lines again. Lines that come in meanwhile are filtered
// as they come. The input runs modally in the window on the program's one event loop, so a
// search goes on filling. result_actions.h attaches it to every viewer.
#pragma once

#include <string>
#include <string_view>

#include "framework/views/group.h"

class TInputLine;
class TResultViewer;

// The input and its label, one row high.
class TNarrowBox : public TGroup {
 public:
  TNarrowBox(const TRect& bounds, TResultViewer& viewer, std::string_view text);

  void HandleEvent(TEvent& event) override;

  TInputLine* Input = nullptr;

 private:
  // Filters the viewer by the input's text when it changed.
  void Follow();

  TResultViewer& Viewer;
  std::string Applied;
};

// The longest narrowing text.
inline constexpr std::size_t kNarrowTextLength = 120;

// Filters VIEWER by TEXT at once (an empty text shows every line); what each key of the input
// does.
void NarrowViewer(TResultViewer& viewer, std::string_view text);

// Runs the input over VIEWER's window; false when the viewer has no window to run it in.
bool RunNarrowing(TResultViewer& viewer);
