// "ReplaceDialog": what Window|Replace... asks before it builds a review. Its data, in Tab order
// (the reverse of the stored order below): the search text the result came from (200, shown
// only: the program makes that line unselectable), the replacement (200) and the word of the
// "Keep case" check box. Replace ends it with cmOK, Cancel with cmCancel.
#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"

namespace {

const TDialogLayout& ReplaceDialog() {
  static const TDialogLayout layout{
      .Bounds = At(0, 0, 60, 12),
      .Title = "Replace",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = hcReplace,
      .Focus = "replacement",
      .Controls = {
          ButtonRow(At(32, 9, 12, 2), "Cancel", cmCancel, 0, bfNormal),
          ButtonRow(At(16, 9, 13, 2), "~R~eplace", cmOK, 0, bfDefault),
          Named("keepCase", CheckBoxesRow(At(12, 6, 20, 1), {"~K~eep case"}, 0)),
          LabelRow(At(2, 4, 9, 1), "~W~ith", "replacement"),
          Named("replacement", InputLineRow(At(12, 4, 45, 1), 200, 0)),
          LabelRow(At(2, 2, 9, 1), "Search", "searchText"),
          Named("searchText", InputLineRow(At(12, 2, 45, 1), 200, 0)),
          FrameRow(At(0, 0, 60, 12)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeReplaceDialog() { return BuildDialog(ReplaceDialog()); }
