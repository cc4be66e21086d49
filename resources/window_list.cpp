// "WindowList": the window list dialog. The list is a plain list viewer standing in for the
// program's own list box, which takes its place, scroll bar and label when the dialog is
// rebuilt. The button titled "Help" carries cmOK on purpose: it acts exactly as OK.
#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"
#include "support/stored_commands.h"

namespace {

const TDialogLayout& WindowList() {
  static const TDialogLayout layout{
      .Bounds = At(14, 3, 51, 16),
      .Title = "Window List ",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = 0,
      .Focus = "windows",
      .Controls = {
          ButtonRow(At(37, 12, 11, 2), "Help", cmOK, hcWindowListHelp, bfNormal),
          ButtonRow(At(37, 9, 11, 2), "Cancel", cmCancel, hcCancel, bfNormal),
          ButtonRow(At(37, 6, 11, 2), "~D~elete", cmDeleteWindowEntry, hcDeleteWindowEntry,
                    bfNormal),
          ButtonRow(At(37, 3, 11, 2), "O~K~", cmOK, hcOK, bfDefault),
          LabelRow(At(2, 2, 8, 1), "~W~indows", "windows"),
          Named("windowsBar", ScrollBarRow(At(35, 3, 1, 11))),
          Named("windows", ListViewerRow(At(3, 3, 32, 11), 1, "windowsBar", hcWindowListBox)),
          FrameRow(At(0, 0, 51, 16)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeWindowList() { return BuildDialog(WindowList()); }
