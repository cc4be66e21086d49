// Each feature takes the commands it answers and lets every other event pass.
#include "app/results/actions/result_actions.h"

#include <algorithm>

#include "app/results/actions/edit_line.h"
#include "app/results/actions/narrow_results.h"
#include "app/results/actions/result_find.h"
#include "app/results/lines/result_file_blocks.h"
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

// Next file and Previous file: the focus goes to the first line of the file's block, which comes
// to the top of the view (as far as the last lines let it), in sight before or not, so the block
// shows below it.
bool FileStepFeature(TResultViewer& viewer, TEvent& event) {
  if (event.What != evCommand ||
      (event.Message.Command != cmNextFile && event.Message.Command != cmPreviousFile)) {
    return false;
  }
  const bool next = event.Message.Command == cmNextFile;
  const TFileStep step =
      next ? NextFileStart(*viewer.Lines, viewer.FocusLine, viewer.Search().Format())
           : PreviousFileStart(*viewer.Lines, viewer.FocusLine, viewer.Search().Format());
  if (step.Line < 0) {
    return true;
  }
  // The view scrolls by rows: a narrowed window shows fewer rows than lines.
  const int row = viewer.RowOfLine(step.Line);
  const int lastTop = std::max(0, viewer.RowCount() - viewer.Size.Y);
  viewer.ScrollTo(viewer.Delta.X, std::min(row, lastTop));
  viewer.FocusOn(step.Line);
  if (step.Wrapped) {
    ShowStatusNote(next ? "Wrapped to the first file" : "Wrapped to the last file");
  }
  return true;
}

}  // namespace

void AttachResultActions() {
  TResultViewer::Wiring.Features = {EditLineFeature, FindFeature, FileStepFeature, NarrowFeature};
}
