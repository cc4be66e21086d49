// The line count's layout on the bottom frame line, its text and its idle redraw.
#include "app/results/view/result_line_count.h"

#include <algorithm>

#include "app/results/view/result_viewer.h"
#include "framework/core/commands.h"
#include "framework/views/group.h"
#include "framework/views/scroll_bar.h"
#include "support/keldor_commands.h"

TResultLineCount::TResultLineCount(TPoint ownerSize, TResultViewer* aViewer, TScrollBar* aBar)
    : TView(TRect(2, ownerSize.Y - 1, 2, ownerSize.Y)), Viewer(aViewer), Bar(aBar) {
  EventMask |= evBroadcast;
  if (Bar != nullptr) {
    // The count moves the bar itself; the bar's own growing would undo that.
    Bar->GrowMode = 0;
  }
  Layout(ownerSize);
}

int TResultLineCount::WidthFor(TPoint ownerSize) {
  const int row = std::max(ownerSize.X - 4, 0);
  std::optional<TSearchStatus> status;
  std::string count;
  Words(status, count);
  // The words always show whole; the search's name takes what they leave of two thirds of the
  // row, so that a window still has a bar to drag.
  const int words = FrameWordsWidth(status, count);
  const int full = FrameFullWidth(status, count, Name());
  return std::min(row, std::max(words, std::min(full, row - row / 3)));
}

void TResultLineCount::Layout(TPoint ownerSize) {
  const int width = WidthFor(ownerSize);
  TRect own(2, ownerSize.Y - 1, 2 + width, ownerSize.Y);
  TView::ChangeBounds(own);
  if (Bar != nullptr) {
    TRect bar(2 + width, ownerSize.Y - 1, std::max(2 + width, ownerSize.X - 2), ownerSize.Y);
    Bar->Locate(bar);
  }
}

void TResultLineCount::ChangeBounds(const TRect&) {
  if (Owner != nullptr) {
    Layout(Owner->Size);
  }
}

void TResultLineCount::Relayout() {
  if (Owner != nullptr) {
    Layout(Owner->Size);
  }
  DrawView();
}

std::string TResultLineCount::CountText() {
  if (Viewer == nullptr || Viewer->Lines == nullptr) {
    return std::string();
  }
  if (const TLineFilter* filter = Viewer->Filter()) {
    return GroupedNumber(filter->KeptLines()) + " of " + GroupedNumber(filter->AllLines()) +
           (filter->AllLines() == 1 ? " line" : " lines");
  }
  const TResultTally& tally = Viewer->Tally();
  return ::CountText(tally.Lines(), tally.Files());
}

std::string TResultLineCount::Name() const {
  if (Viewer == nullptr) {
    return std::string();
  }
  const TResultSearch& search = Viewer->Search();
  return SearchName(search.Text, search.Mask);
}

void TResultLineCount::Words(std::optional<TSearchStatus>& status, std::string& count) {
  // A narrowed window says how many lines it shows, also while its search runs.
  if (Viewer != nullptr && Viewer->Filter() != nullptr) {
    const bool running = Status && Status->State == TSearchEnd::None;
    status.reset();
    count = CountText() + (running ? ", searching" : "");
    return;
  }
  status = Status;
  count = Status ? std::string() : CountText();
}

std::string TResultLineCount::Text() {
  std::optional<TSearchStatus> status;
  std::string count;
  Words(status, count);
  return FrameText(status, count, Name(), Size.X);
}

void TResultLineCount::Draw() {
  // The frame's colours of the window palette: 1 passive, 2 active.
  const bool active = Owner != nullptr && Owner->GetState(sfActive);
  const uint8_t color =
      static_cast<uint8_t>(Owner != nullptr ? Owner->GetColor(active ? 2 : 1) : ErrorAttr);
  Shown = Text();
  TDrawBuffer buf(Size.X);
  buf.MoveChar(0, active ? U'\u2550' : U'\u2500', color, Size.X);
  buf.MoveStr(0, Shown, color, Size.X);
  WriteLine(0, 0, Size.X, 1, buf);
}

void TResultLineCount::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmIdleUpdate && Viewer != nullptr) {
    // A count that grew a digit gets the room for it.
    if (Owner != nullptr && WidthFor(Owner->Size) != Size.X) {
      Relayout();
    } else if (Text() != Shown) {
      DrawView();
    }
  }
}
