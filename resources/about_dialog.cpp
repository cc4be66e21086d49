// "AboutDialog": the program's name, version, notice and contact lines with an OK button. The
// notice lies exactly over the line of thanks; the program's About dialog swaps the two on
// Alt-I by hiding the static text that holds "(c)". Lines start with Ctrl-C to be centred,
// written as the octal "\003" so that a following letter A-F cannot join the escape.
#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"

namespace {

const TDialogLayout& AboutDialog() {
  static const TDialogLayout layout{
      .Bounds = At(0, 0, 42, 15),
      .Title = "About the program ",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = hcAboutDialog,
      .Focus = "ok",
      .Controls = {
          StaticTextRow(At(3, 9, 36, 2),
                        "\003Questions and bug reports:\n\003see README.md of the sources"),
          Named("ok",
                ButtonRow(At(16, 12, 10, 2), "O~K~", cmOK, hcAboutOK - hcAboutDialog, bfDefault)),
          StaticTextRow(At(1, 4, 40, 1), "\003Version 1.00"),
          StaticTextRow(At(1, 2, 40, 1), "\003The Keldor"),
          StaticTextRow(At(1, 6, 40, 3),
                        "\003(c) 2026 The Keldor developers\n"
                        "\003A front end for GREP.COM\n"
                        "\003on POSIX terminals"),
          StaticTextRow(At(1, 6, 40, 3),
                        "\003Thanks to everyone who tried Keldor\n"
                        "\003and told us what to mend.\n"
                        "\003Alt-I shows the notice again."),
          FrameRow(At(0, 0, 42, 15)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeAboutDialog() { return BuildDialog(AboutDialog()); }
