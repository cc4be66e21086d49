// "HistoryList": the version history dialog. The list is a plain list viewer that the program
// replaces by its own list box filled from the string list "History". O~K~ is not the default
// button, so Enter does not close the dialog.
#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"

namespace {

const TDialogLayout& HistoryList() {
  static const TDialogLayout layout{
      .Bounds = At(2, 1, 75, 19),
      .Title = "History-List over enhancements and bug-fixes",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = 0,
      .Focus = "history",
      .Controls = {
          Named("historyBar", ScrollBarRow(At(71, 2, 1, 13))),
          Named("history", ListViewerRow(At(3, 2, 68, 13), 1, "historyBar", hcVersionList)),
          ButtonRow(At(62, 16, 10, 2), "O~K~", cmOK, hcVersionListOK, bfNormal),
          FrameRow(At(0, 0, 75, 19)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeHistoryList() { return BuildDialog(HistoryList()); }
