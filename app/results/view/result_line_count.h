// TResultLineCount, the line count on the bottom frame line of a result window (" 1,234 lines "),
// left of the horizontal scroll bar, in the frame's colours, followed by the name of the search
// the window holds (" · main in *.c "), so that tiled windows tell what each holds. It takes the
// bar's left part, as much as the count needs whole and the name up to two thirds of the row,
// and lays both out again when the window changes size or the count grows; it redraws on the
// idle pass when the count has changed, as it does while a search's lines come in. While a search
// runs (or after it ended short), its window sets Status, and the line says what that value says
// (search_status.h) instead of the count.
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

  // " 1,234 lines " (or " 12 files " for names-only results), or what Status says, and the
  // search's name, in the line's width.
  std::string Text();
  // The count alone: "1,234 lines" (or "12 files").
  std::string CountText();

  // The search whose state the line shows instead of the count, when set.
  std::optional<TSearchStatus> Status;
  // Lays the line out again for a Status set or cleared.
  void Relayout();

 private:
  void Layout(TPoint ownerSize);
  // The line's width in a window of OWNERSIZE for what it has to say now.
  int WidthFor(TPoint ownerSize);
  // The status and the count the line shows: a narrowed window's "N of M lines" in place of both.
  void Words(std::optional<TSearchStatus>& status, std::string& count);
  std::string Name() const;

  TResultViewer* Viewer;
  TScrollBar* Bar;
  std::string Shown;
};
