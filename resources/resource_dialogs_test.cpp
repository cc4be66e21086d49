// The stored plain dialogs as the program rebuilds them: each one that the program loads as its
// own dialog type comes back whole through TResourceDialog, its placeholder list (found by help
// context) gives way to a list box of the program's, and the objects that are not plain dialogs
// are refused.
#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/label.h"
#include "framework/objects/file_stream.h"
#include "framework/views/scroll_bar.h"
#include "resources/keldor_resources.h"
#include "support/find_subview.h"
#include "support/keldor_types.h"
#include "support/resource_dialog.h"
#include "support/resource_list_box.h"

namespace {

class TRebuiltDialog : public TResourceDialog {
 public:
  explicit TRebuiltDialog(TStream& s) : TResourceDialog(s) {}
};

class TRebuiltList : public TResourceListBox {};

class ResourceDialogs : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }
  TResourceFile File{new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024)};
};

TEST_F(ResourceDialogs, PlainDialogsRebuildAsTheProgramsOwn) {
  const struct {
    const char* Key;
    int Subviews;
    uint16_t ListHelpCtx;  // 0: no placeholder list
    uint16_t HelpCtx;      // reported with the focused control
  } cases[] = {
      {"AboutDialog", 7, 0, 10105},     {"GrepInput", 13, 0, 0},
      {"WindowList", 8, 10270, 10270},  {"ChDirDialog", 10, 10121, 10120},
      {"HistoryList", 4, 10317, 10317},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    std::unique_ptr<TRebuiltDialog> dialog(TResourceDialog::Create<TRebuiltDialog>(File, c.Key));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Count(), c.Subviews);
    EXPECT_EQ(dialog->GetHelpCtx(), c.HelpCtx);
    if (c.ListHelpCtx == 0) {
      continue;
    }
    const int place = dialog->IndexOf(FindSubview(dialog.get(), c.ListHelpCtx));
    TRebuiltList* list = TResourceListBox::Create<TRebuiltList>(*dialog, c.ListHelpCtx);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dialog->IndexOf(list), place);
    EXPECT_EQ(dialog->Count(), c.Subviews);
    EXPECT_NE(list->VScrollBar, nullptr);
  }
}

TEST_F(ResourceDialogs, ObjectsThatAreNoPlainDialogAreRefused) {
  for (const char* key : {"ColorDialog", "SaveAsDialog", "MouseOptions", "MenuBar", "StatusLine",
                          "Hints", "NoSuchKey"}) {
    SCOPED_TRACE(key);
    std::unique_ptr<TRebuiltDialog> dialog(TResourceDialog::Create<TRebuiltDialog>(File, key));
    EXPECT_EQ(dialog, nullptr);
  }
}

}  // namespace
