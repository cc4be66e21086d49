// TResultLineCount, the line count on the bottom frame line of a result window (" 1,234 lines "),
// left of the horizontal scroll bar, in the frame's colours. It takes the bar's left part and
// lays both out again when the window changes size, so a narrow window keeps a usable bar; it
// redraws on the idle pass when the count has changed, as it does while a search's lines come in.
// While a search runs (or after it ended short), its window sets Status, and the line says what
// that value says (search_status.h) instead, in up to half the row.
#pragma once

#include <optional>
#include <string>

#include "app/results/view/search_status.h"
#include "framework/views/view.h"

class TResultViewer;
class TScrollBar;

class TResultLineCount : public TView {
 public:
  // Lays itself and BAR out on the bottom row of OWNERSIZE.
  TResultLineCount(TPoint ownerSize, TResultViewer* aViewer, TScrollBar* aBar);

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;

  // " 1,234 lines " (or " 12 files " for names-only results), or what Status says, in the
  // line's width.
  std::string Text();
  // The count alone: "1,234 lines" (or "12 files").
  std::string CountText();

  // The search whose state the line shows instead of the count, when set.
  std::optional<TSearchStatus> Status;
  // Lays the line out again for a Status set or cleared.
  void Relayout();

 private:
  void Layout(TPoint ownerSize);

  TResultViewer* Viewer;
  TScrollBar* Bar;
  std::string Shown;
};
