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

namespace {

const TDialogLayout& ChDirDialog() {
  static const TDialogLayout layout{
      .Bounds = At(16, 2, 48, 17),
      .Title = "Change Directory",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = 0,
      .Focus = 9,
      .Controls = {
          LabelRow(At(2, 2, 15, 1), "Directory ~n~ame", 9),
          ButtonRow(At(34, 12, 10, 2), "~H~elp", 0, 10124, bfNormal),
          ButtonRow(At(34, 10, 10, 2), "~R~evert", cmRevert, 10123, bfNormal),
          ButtonRow(At(34, 8, 10, 2), "~C~hdir", cmChangeDir, 10122, bfNormal),
          ButtonRow(At(34, 6, 10, 2), "O~K~", cmOK, 10101, bfDefault),
          LabelRow(At(2, 5, 15, 1), "Directory ~t~ree", 8),
          ScrollBarRow(At(31, 6, 1, 9)),
          ListViewerRow(At(3, 6, 28, 9), 1, 7, 10121),
          InputLineRow(At(3, 3, 25, 1), PATH_MAX, 10120),
          FrameRow(At(0, 0, 48, 17)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeChDirDialog() { return BuildDialog(ChDirDialog()); }
