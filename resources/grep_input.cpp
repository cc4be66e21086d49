// "GrepInput": the search dialog, a plain dialog that the program rebuilds as its search dialog.
// Its data is the search options record: the search text (40), the file mask (128), the option
// word of the check boxes and the word-character set (20), in Tab order, which is the reverse of
// the stored order below; the check boxes are the option bits' (support/search_option_bits.h). Each
// label stands just in front of its control. The "Set" label stands three columns left of where the
// layout first had it: there it covered the first three characters of the set.
#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/search_option_bits.h"
#include "support/stored_commands.h"

namespace {

// One check box per option bit, in the bits' order.
std::vector<std::string_view> CheckBoxTexts() {
  std::vector<std::string_view> texts;
  for (const TOptionBit& option : kOptionBits) {
    texts.push_back(option.CheckBoxText);
  }
  return texts;
}

const TDialogLayout& GrepInput() {
  static const TDialogLayout layout{
      .Bounds = At(6, 3, 59, 17),
      .Title = "Keldor",
      .Flags = wfMove | wfClose,
      .Options = 0,
      .HelpCtx = 0,
      .Focus = "searchText",
      .Controls = {
          ButtonRow(At(46, 14, 10, 2), "~C~ancel", cmCancel, 0, bfNormal),
          ButtonRow(At(36, 14, 10, 2), "~A~bout", cmAbout, 0, bfNormal),
          ButtonRow(At(22, 14, 13, 2), "~D~irectory", cmChangeDir, 0, bfNormal),
          ButtonRow(At(12, 14, 9, 2), "~S~tart", cmStartSearch, 0, bfDefault),
          LabelRow(At(35, 12, 4, 1), "Set", "wordSet"),
          Named("wordSet", InputLineRow(At(39, 12, 17, 1), 20, 0)),
          LabelRow(At(2, 6, 8, 1), "~O~ptions", "options"),
          Named("options", CheckBoxesRow(At(3, 7, 53, 6), CheckBoxTexts(), 0)),
          LabelRow(At(2, 4, 8, 1), "~F~ile(s)", "fileMask"),
          Named("fileMask", InputLineRow(At(11, 4, 45, 1), 128, 0)),
          LabelRow(At(2, 2, 7, 1), "~S~earch", "searchText"),
          Named("searchText", InputLineRow(At(11, 2, 22, 1), 40, 0)),
          FrameRow(At(0, 0, 59, 17)),
      }};
  return layout;
}

}  // namespace

TStreamable* MakeGrepInput() { return BuildDialog(GrepInput()); }
