// The report window's text and scrolling; see report_window.h.
#include "app/results/actions/report_window.h"

#include <algorithm>

#include "app/results/read/result_line_cells.h"
#include "framework/app/program.h"
#include "framework/core/draw_buffer.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"

namespace {

// Splits a report text into lines, fits a centred window to them and shows them in a scrolling
// view. SplitText runs twice in the window's constructor, once to feed ReportBounds and once to
// fill Lines, because the base window needs its bounds before any member exists. The viewer holds
// only a reference to the window's Lines and measures them once, so the vector is not to change
// after construction.
class TReportViewer : public TScroller {
 public:
  TReportViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v,
                const std::vector<std::string>& aLines)
      : TScroller(bounds, h, v), Lines(aLines) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Options |= ofSelectable;
    int widest = 0;
    for (const std::string& line : Lines) {
      widest = std::max(widest, ShownWidth(line));
    }
    SetLimit(widest, static_cast<int>(Lines.size()));
  }

  void Draw() override {
    const uint8_t color = static_cast<uint8_t>(GetColor(1));
    for (int i = 0; i < Size.Y; ++i) {
      TDrawBuffer buf(Size.X);
      buf.MoveChar(0, U' ', color, Size.X);
      // Below the last line the row stays blank, and a negative sum would become a huge index that
      // fails the same test.
      const std::size_t index = static_cast<std::size_t>(Delta.Y + i);
      if (index < Lines.size()) {
        PutResultLine(buf, Lines[index], Delta.X, Size.X, color);
      }
      WriteLine(0, i, Size.X, 1, buf);
    }
  }

 private:
  const std::vector<std::string>& Lines;
};

// A line end closes a line and does not open another: "a\nb\n" gives a and b, while "a\n\nb" keeps
// the empty line between them. An empty text gives no lines.
std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Wide enough for the title and the longest line and high enough for all of them, within the
// desktop.
TRect ReportBounds(const std::string& title, const std::vector<std::string>& lines) {
  const TRect desk =
      TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
  // The title with room for the close icon and the zoom icon beside it.
  int widest = std::max(30, static_cast<int>(title.size()) + 12);
  for (const std::string& line : lines) {
    widest = std::max(widest, ShownWidth(line));
  }
  const int width = std::min(desk.B.X - desk.A.X, widest + 4);
  const int height = std::min(desk.B.Y - desk.A.Y, static_cast<int>(lines.size()) + 2);
  const int x = (desk.B.X - desk.A.X - width) / 2;
  const int y = (desk.B.Y - desk.A.Y - height) / 2;
  // The minimum height comes in after centring: an empty report on 23 rows has height 2, so y is
  // 10 and the window ends at 14.
  return TRect(x, y, x + width, y + std::max(height, 4));
}

}  // namespace

TReportWindow::TReportWindow(const std::string& title, const std::string& text)
    : TWindow(ReportBounds(title, SplitText(text)), title, wnNoNumber), Lines(SplitText(text)) {
  TRect r = GetExtent();
  r.Grow(-1, -1);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  Insert(new TReportViewer(r, h, v, Lines));
}

void TReportWindow::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
    ClearEvent(event);
    Close();
    return;
  }
  TWindow::HandleEvent(event);
}
