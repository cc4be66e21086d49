// "MouseOptions": the mouse options dialog, stored whole as the program's own dialog type with
// its double-click tester, so the program reads and runs it as it is. The scroll bar sets the
// double-click interval in ticks (1 fast to 20 slow, as the tester's text reads above it); its
// stored value 8 is replaced by the interval in force whenever the dialog is read.
#include <memory>

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/core/commands.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/window.h"
#include "resources/dialog_layout.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"
#include "support/mouse_options.h"

namespace {

TControlRow TesterRow(const TRect& bounds, std::string_view text) {
  TControlRow c = StaticTextRow(bounds, text);
  c.Kind = TControlKind::DoubleClickTester;
  return c;
}

TControlRow DelayBarRow(const TRect& bounds, uint16_t helpCtx) {
  TControlRow c = ScrollBarRow(bounds);
  c.Scroll = {.Value = 8, .Min = 1, .Max = 20, .PgStep = 20, .ArStep = 1};
  c.ExtraOptions = ofSelectable;
  c.HelpCtx = helpCtx;
  return c;
}

const TDialogLayout& MouseOptions() {
  static const TDialogLayout layout{
      .Bounds = At(0, 0, 34, 12),
      .Title = "Mouse options",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = 0,
      .Focus = "delayBar",
      .Controls = {
          ButtonRow(At(21, 9, 10, 2), "Cancel", cmCancel, hcCancel, bfNormal),
          ButtonRow(At(9, 9, 10, 2), "O~K~", cmOK, hcOK, bfDefault),
          Named("reverseBox",
                CheckBoxesRow(At(3, 6, 27, 1), {"~R~everse mouse buttons"}, hcReverseMouse)),
          TesterRow(At(3, 3, 27, 1), "Fast       Medium      Slow"),
          LabelRow(At(2, 2, 19, 1), "~M~ouse double click", "delayBar"),
          Named("delayBar", DelayBarRow(At(3, 4, 27, 1), hcDoubleClickSpeed)),
          FrameRow(At(0, 0, 34, 12)),
      }};
  return layout;
}

TView* MakeTester(const TRect& bounds, std::string_view text) {
  return new TDoubleClickTester(bounds, text);
}

}  // namespace

TStreamable* MakeMouseOptions() {
  const TDialogLayout& layout = MouseOptions();
  auto dialog = std::make_unique<TMouseOptionsDialog>(layout.Bounds, layout.Title);
  if (!BuildDialogInto(*dialog, layout, &MakeTester)) {
    return nullptr;
  }
  dialog->DelayScrollBar = dynamic_cast<TScrollBar*>(ControlNamed(*dialog, layout, "delayBar"));
  dialog->ReverseBox = dynamic_cast<TCheckBoxes*>(ControlNamed(*dialog, layout, "reverseBox"));
  if (dialog->DelayScrollBar == nullptr || dialog->ReverseBox == nullptr) {
    return nullptr;
  }
  return dialog.release();
}
