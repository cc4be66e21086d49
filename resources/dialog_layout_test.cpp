// BuildDialog over small control tables: a label and a list find the rows they name, the focus
// goes to the named row, and a table whose names do not hold together builds no dialog.
#include "resources/dialog_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"

namespace {

// Builds small dialogs from control tables and checks how names are resolved. Layout completes
// each table by adding a frame as the last row, so the rows a test passes keep their indexes from
// 0. One test follows the names through a built dialog; the other runs tables that must yield
// null.
TDialogLayout Layout(std::string_view focus, std::vector<TControlRow> controls) {
  controls.push_back(FrameRow(At(0, 0, 30, 10)));
  return {.Bounds = At(0, 0, 30, 10), .Title = "T", .Focus = focus, .Controls = controls};
}

TEST(DialogLayout, LinksAndFocusFindTheNamedRows) {
  // The label links forward to a later row, while the list names a bar that stands before it, so
  // both directions are covered.
  const TDialogLayout layout =
      Layout("text", {LabelRow(At(1, 1, 5, 1), "~T~ext", "text"),
                      Named("bar", ScrollBarRow(At(20, 3, 1, 5))),
                      Named("list", ListViewerRow(At(1, 3, 19, 5), 1, "bar", 0)),
                      Named("text", InputLineRow(At(7, 1, 10, 1), 10, 0))});
  std::unique_ptr<TDialog> dialog(BuildDialog(layout));
  ASSERT_NE(dialog, nullptr);
  // The label has no name of its own, so it is reached by position, as row 0.
  auto* label = dynamic_cast<TLabel*>(dialog->At(0));
  auto* list = dynamic_cast<TListViewer*>(ControlNamed(*dialog, layout, "list"));
  auto* text = dynamic_cast<TInputLine*>(ControlNamed(*dialog, layout, "text"));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(label->Link, text);
  EXPECT_EQ(list->VScrollBar, ControlNamed(*dialog, layout, "bar"));
  EXPECT_EQ(dialog->Current, text);
  // Rows count from 0: label 0, bar 1, list 2.
  EXPECT_EQ(RowNamed(layout, "list"), 2);
  EXPECT_EQ(RowNamed(layout, "none"), -1);
  // The label and the frame were given no name; an empty name must not find them.
  EXPECT_EQ(ControlNamed(*dialog, layout, ""), nullptr);
}

TEST(DialogLayout, NamesThatDoNotHoldTogetherBuildNoDialog) {
  const TControlRow input = Named("text", InputLineRow(At(7, 1, 10, 1), 10, 0));
  struct TCase {
    const char* Name;
    TDialogLayout Layout;
  };
  const TCase cases[] = {
      {"a link to no row", Layout("", {LabelRow(At(1, 1, 5, 1), "x", "other"), input})},
      {"a row linked to itself",
       Layout("", {Named("self", LabelRow(At(1, 1, 5, 1), "x", "self"))})},
      {"a name given twice", Layout("", {input, input})},
      {"a focus on no row", Layout("other", {input})},
      {"a focus that cannot be taken",
       Layout("static", {Named("static", StaticTextRow(At(1, 1, 5, 1), "x")), input})},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TDialog> dialog(BuildDialog(c.Layout));
    EXPECT_EQ(dialog, nullptr) << c.Name;
  }
}

}  // namespace
