// Each feature takes the commands it answers and lets every other event pass.
#include "app/results/actions/result_actions.h"

#include "app/results/actions/edit_line.h"
#include "app/results/actions/narrow_results.h"
#include "app/results/actions/result_find.h"
#include "app/results/view/result_viewer.h"
#include "framework/core/event.h"
#include "support/stored_commands.h"

namespace {

bool EditLineFeature(TResultViewer& viewer, TEvent& event) {
  if (event.What != evCommand || event.Message.Command != cmEditLine) {
    return false;
  }
  if (viewer.RowCount() > 0 && viewer.FocusLine < viewer.Lines->Count()) {
    EditResultLine(viewer, viewer.FocusLine);
  }
  return true;
}

bool FindFeature(TResultViewer& viewer, TEvent& event) {
  if (event.What != evCommand) {
    return false;
  }
  switch (event.Message.Command) {
    case cmFindInWindow:
      FindInViewer(viewer, TFindStep::Dialog);
      return true;
    case cmFindNext:
      FindInViewer(viewer, TFindStep::Next);
      return true;
    case cmFindPrevious:
      FindInViewer(viewer, TFindStep::Previous);
      return true;
    default:
      return false;
  }
}

bool NarrowFeature(TResultViewer& viewer, TEvent& event) {
  if (event.What != evCommand || event.Message.Command != cmNarrow) {
    return false;
  }
  RunNarrowing(viewer);
  return true;
}

}  // namespace

void AttachResultActions() {
  TResultViewer::Wiring.Features = {EditLineFeature, FindFeature, NarrowFeature};
}
