// The focused result window's hint and its idle refresh.
#include "app/results/view/result_hint.h"

#include <typeinfo>

#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/menus/status_line.h"
#include "framework/views/desktop.h"
#include "support/help_contexts.h"

namespace {

// The text FocusedResultHint returned last, empty included, which RefreshResultHint compares with
// on each call to decide whether a redraw is due.
std::string LastHint;

// Compares the exact dynamic type, so a window of a class derived from TResultWindow gives null as
// well.
TResultWindow* FocusedResultWindow() {
  if (TProgram::DeskTop == nullptr || TProgram::DeskTop->Current == nullptr) {
    return nullptr;
  }
  TView& current = *TProgram::DeskTop->Current;
  return typeid(current) == typeid(TResultWindow) ? static_cast<TResultWindow*>(&current) : nullptr;
}

std::string HintOf(TResultWindow& window) {
  TResultViewer& viewer = *window.Interior;
  const TResultTally& tally = viewer.Tally();
  const int room = TProgram::StatusLine != nullptr ? TProgram::StatusLine->HintRoom() : -1;
  return SearchHint(viewer.Search(), tally.Lines(), tally.Files(), room);
}

}  // namespace

std::string FocusedResultHint(uint16_t aHelpCtx) {
  TResultWindow* window =
      aHelpCtx == hcResultWindow || aHelpCtx == hcResultSearching ? FocusedResultWindow() : nullptr;
  // An empty hint is stored too, so a result window that gains the focus later differs from it and
  // gets drawn.
  LastHint = window != nullptr ? HintOf(*window) : std::string();
  return LastHint;
}

void RefreshResultHint(TView* statusLine) {
  // HintOf stands last because it brings the tally up to date. LastHint is left alone here and
  // changes only when FocusedResultHint is asked again.
  TResultWindow* window = FocusedResultWindow();
  if (statusLine != nullptr && window != nullptr && TProgram::Application != nullptr &&
      (TProgram::Application->GetHelpCtx() == hcResultWindow ||
       TProgram::Application->GetHelpCtx() == hcResultSearching) &&
      HintOf(*window) != LastHint) {
    statusLine->DrawView();
  }
}
