// "ChDirDialog": the change-directory dialog. The list is a plain list viewer that the program
// replaces by its directory tree; the history icon beside the input line is added at run time.
// There is no Cancel button (Esc and the close box cancel), and "~H~elp" carries no command.
// The input line takes a whole path (PATH_MAX bytes), not the 68 characters of a DOS path.
#include <climits>

#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"

namespace {

const TDialogLayout& ChDirDialog() {
  static const TDialogLayout layout{
      .Bounds = At(16, 2, 48, 17),
      .Title = "Change Directory",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = 0,
      .Focus = "dirInput",
      .Controls = {
          LabelRow(At(2, 2, 15, 1), "Directory ~n~ame", "dirInput"),
          ButtonRow(At(34, 12, 10, 2), "~H~elp", 0, hcDialogHelp, bfNormal),
          ButtonRow(At(34, 10, 10, 2), "~R~evert", cmRevert, hcRevert, bfNormal),
          ButtonRow(At(34, 8, 10, 2), "~C~hdir", cmChangeDir, hcChDirButton, bfNormal),
          ButtonRow(At(34, 6, 10, 2), "O~K~", cmOK, hcOK, bfDefault),
          LabelRow(At(2, 5, 15, 1), "Directory ~t~ree", "dirTree"),
          Named("treeBar", ScrollBarRow(At(31, 6, 1, 9))),
          Named("dirTree", ListViewerRow(At(3, 6, 28, 9), 1, "treeBar", hcDirTree)),
          Named("dirInput", InputLineRow(At(3, 3, 25, 1), PATH_MAX, hcDirInput)),
          FrameRow(At(0, 0, 48, 17)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeChDirDialog() { return BuildDialog(ChDirDialog()); }
