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
#include "resources/dialog_spec.h"
#include "resources/keldor_resources.h"
#include "support/mouse_options.h"

namespace {

TControlSpec TesterSpec(const TRect& bounds, std::string_view text) {
  TControlSpec c = StaticTextSpec(bounds, text);
  c.Kind = TControlKind::DoubleClickTester;
  return c;
}

TControlSpec DelayBarSpec(const TRect& bounds, uint16_t helpCtx) {
  TControlSpec c = ScrollBarSpec(bounds);
  c.Scroll = {.Value = 8, .Min = 1, .Max = 20, .PgStep = 20, .ArStep = 1};
  c.ExtraOptions = ofSelectable;
  c.HelpCtx = helpCtx;
  return c;
}

constexpr int kDelayBarRow = 6;
constexpr int kReverseBoxRow = 3;

const TDialogSpec& MouseOptions() {
  static const TDialogSpec spec{
      .Bounds = At(0, 0, 34, 12),
      .Title = "Mouse options",
      .Flags = wfMove | wfClose,
      .Options = ofCentered,
      .HelpCtx = 0,
      .Focus = kDelayBarRow,
      .Controls = {
          ButtonSpec(At(21, 9, 10, 2), "Cancel", cmCancel, 10102, bfNormal),
          ButtonSpec(At(9, 9, 10, 2), "O~K~", cmOK, 10101, bfDefault),
          CheckBoxesSpec(At(3, 6, 27, 1), {"~R~everse mouse buttons"}, 10240),
          TesterSpec(At(3, 3, 27, 1), "Fast       Medium      Slow"),
          LabelSpec(At(2, 2, 19, 1), "~M~ouse double click", kDelayBarRow),
          DelayBarSpec(At(3, 4, 27, 1), 10241),
          FrameSpec(At(0, 0, 34, 12)),
      }};
  return spec;
}

TView* MakeTester(const TRect& bounds, std::string_view text) {
  return new TDoubleClickTester(bounds, text);
}

}  // namespace

TStreamable* MakeMouseOptions() {
  const TDialogSpec& spec = MouseOptions();
  auto dialog = std::make_unique<TMouseOptionsDialog>(spec.Bounds, spec.Title);
  if (!BuildDialogInto(*dialog, spec, &MakeTester)) {
    return nullptr;
  }
  dialog->DelayScrollBar = dynamic_cast<TScrollBar*>(dialog->At(kDelayBarRow - 1));
  dialog->ReverseBox = dynamic_cast<TCheckBoxes*>(dialog->At(kReverseBoxRow - 1));
  if (dialog->DelayScrollBar == nullptr || dialog->ReverseBox == nullptr) {
    return nullptr;
  }
  return dialog.release();
}
