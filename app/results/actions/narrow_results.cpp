// The narrowing input and what its keys do to the viewer.
#include "app/results/actions/narrow_results.h"

#include <algorithm>

#include "app/results/lines/line_filter.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/controls/input_line.h"
#include "framework/controls/static_text.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "support/help_contexts.h"

namespace {

// Runs a one-line input on the window's top frame row and refilters the viewer whenever its text
// changes. RunNarrowing opens the box modally with the current filter's text; each event that does
// not end the box goes through Follow, which compares the input with the text last applied and
// calls NarrowViewer on a difference. NarrowViewer sets, updates or drops the viewer's filter,
// then tells the owning result window that the rows changed. Ending with anything but Enter's cmOK
// clears the filter.
constexpr char kLabel[] = " Narrow ";
constexpr int kLabelWidth = sizeof kLabel - 1;

}  // namespace

TNarrowBox::TNarrowBox(const TRect& bounds, TResultViewer& viewer, std::string_view text)
    : TGroup(bounds), Viewer(viewer) {
  Insert(new TStaticText(TRect(0, 0, kLabelWidth, 1), kLabel));
  Input = new TInputLine(TRect(kLabelWidth, 0, Size.X, 1), kNarrowTextLength);
  Input->HelpCtx = hcNarrow;
  Insert(Input);
  Input->SetText(text);
  // Seeded with the same text, so opening the box on a narrowed viewer does not filter again
  // before something is typed.
  Applied = std::string(text);
  Input->Select();
}

void TNarrowBox::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown &&
      (event.KeyDown.KeyCode == kbEnter || event.KeyDown.KeyCode == kbEsc)) {
    EndModal(event.KeyDown.KeyCode == kbEnter ? cmOK : cmCancel);
    ClearEvent(event);
    return;
  }
  TGroup::HandleEvent(event);
  Follow();
}

void TNarrowBox::Follow() {
  if (Input->Data == Applied) {
    return;
  }
  Applied = Input->Data;
  NarrowViewer(Viewer, Applied);
}

namespace {

void Filter(TResultViewer& viewer, std::string_view text) {
  // Blank text means no filter: a search for nothing but spaces removes the one that is set.
  if (text.find_first_not_of(" \t") == std::string_view::npos) {
    if (viewer.Filter() != nullptr) {
      viewer.SetFilter(nullptr);
    }
    return;
  }
  if (viewer.Filter() == nullptr) {
    auto filter = std::make_unique<TLineFilter>(viewer.Search().Format());
    filter->Apply(*viewer.Lines, text);
    viewer.SetFilter(std::move(filter));
    return;
  }
  // The filter in place is changed behind the viewer's back, so FilterChanged has to follow;
  // SetFilter covers this above.
  viewer.Filter()->Apply(*viewer.Lines, text);
  viewer.FilterChanged();
}

}  // namespace

void NarrowViewer(TResultViewer& viewer, std::string_view text) {
  Filter(viewer, text);
  if (auto* window = dynamic_cast<TResultWindow*>(viewer.Owner)) {
    window->RowsChanged();
  }
}

bool RunNarrowing(TResultViewer& viewer) {
  TGroup* window = viewer.Owner;
  if (window == nullptr || window->Size.X < kLabelWidth + 8) {
    return false;
  }
  // Left on the top frame row, behind the close box and clear of a centred title.
  const int left = 5;
  // A window 80 wide gives max(21, min(32, 65)) = 32, one 16 wide gives 21, cut to 14 below, which
  // leaves one column of input.
  const int right = std::max(left + kLabelWidth + 8, std::min(window->Size.X / 2 - 8, left + 60));
  const std::string before = viewer.Filter() != nullptr ? viewer.Filter()->Query().Text() : "";
  auto* box =
      new TNarrowBox(TRect(left, 0, std::min(right, window->Size.X - 2), 1), viewer, before);
  box->HelpCtx = hcNarrow;
  const uint16_t ended = window->ExecView(box);
  window->Delete(box);
  delete box;
  if (ended != cmOK) {
    // Esc: every line again.
    NarrowViewer(viewer, "");
  }
  window->DrawView();
  return true;
}
