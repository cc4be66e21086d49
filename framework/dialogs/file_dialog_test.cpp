// Tests of the file dialog without an application, in a temporary directory: the classic layout,
// the listing, the completion of typed names and the moves into typed directories and wildcards.
#include "framework/dialogs/file_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/controls/testing/event_root.h"
#include "framework/core/commands.h"
#include "framework/core/screen_buffer.h"
#include "framework/dialogs/file_list.h"
#include "framework/views/testing/render_view.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory holding old.lst, notes.txt and sub/inner.LST, and
// makes it the current one, because a new TFileDialog lists whatever directory is current when it
// is built.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/keldor-fdlg-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array. The trailing "/"
    // lets names be appended directly and matches the form of dialog.Directory.
    Dir = std::string(mkdtemp(pattern)) + "/";
    std::ofstream(Dir + "old.lst") << "12345";
    std::ofstream(Dir + "notes.txt") << "";
    fs::create_directory(Dir + "sub");
    std::ofstream(Dir + "sub/inner.LST") << "";
    Saved = fs::current_path();
    fs::current_path(Dir);
  }
  void TearDown() override {
    // The process leaves the directory before it is removed, so that later tests do not start in a
    // directory that no longer exists.
    fs::current_path(Saved);
    fs::remove_all(Dir);
  }

  std::string Dir;
  fs::path Saved;
};

TEST_F(FileDialogTest, ListsTheCurrentDirectoryInTheClassicLayout) {
  TFileDialog dialog("*.LST", "Save File as", "~N~ame", fdOKButton | fdHelpButton, 101);
  EXPECT_EQ(dialog.GetBounds(), TRect(15, 1, 64, 20));
  EXPECT_EQ(dialog.FileName->GetBounds(), TRect(3, 3, 31, 4));
  EXPECT_EQ(dialog.FileList->GetBounds(), TRect(3, 6, 34, 14));
  EXPECT_EQ(dialog.FileList->NumCols, 2);
  EXPECT_EQ(dialog.Directory, Dir);
  // The mask filters files only and ignores case: old.lst passes "*.LST" and notes.txt does not,
  // while "sub/" and "../" are listed although neither matches.
  ASSERT_EQ(dialog.FileList->Range, 3);
  EXPECT_EQ(dialog.FileList->GetText(0, 80), "old.lst");
  EXPECT_EQ(dialog.FileList->GetText(1, 80), "sub/");
  EXPECT_EQ(dialog.FileList->GetText(2, 80), "../");

  TScreenBuffer screen(80, 25);
  RenderView(dialog, screen);
  EXPECT_NE(screen.RowText(17).find(Dir + "*.LST"), std::string::npos);
  EXPECT_NE(screen.RowText(18).find("old.lst"), std::string::npos);
  EXPECT_NE(screen.RowText(18).find("5"), std::string::npos);
}

TEST_F(FileDialogTest, TypedNamesBecomeFullPathsWithTheWildcardsExtension) {
  TFileDialog dialog("*.LST", "Save File as", "~N~ame", fdOKButton, 101);
  struct TCase {
    const char* Typed;
    std::string Expected;
  };
  // In the "../keldor-x" case parent_path is needed twice: Dir ends in "/", so the first call only
  // drops the slash and the second reaches /tmp.
  const TCase cases[] = {
      {"RESULT", Dir + "RESULT.LST"},
      {"out.txt", Dir + "out.txt"},
      {"sub/x", Dir + "sub/x.LST"},
      {"../keldor-x", fs::path(Dir).parent_path().parent_path().string() + "/keldor-x.LST"},
      {"  spaced ", Dir + "spaced.LST"},
      {"/tmp/abs.lst", "/tmp/abs.lst"},
      {"sub", Dir + "sub"},
  };
  for (const TCase& c : cases) {
    // One dialog serves all cases, so GetFileName must leave Directory alone: had "sub/x" moved
    // the dialog into sub, the later relative names would come out under the wrong directory.
    dialog.FileName->SetText(c.Typed);
    EXPECT_EQ(dialog.GetFileName(), c.Expected) << c.Typed;
  }
}

TEST_F(FileDialogTest, ValidMovesIntoTypedDirectoriesAndWildcardsAndEndsOnNames) {
  TFileDialog dialog("*.LST", "Save File as", "~N~ame", fdOKButton, 101);
  dialog.FileName->SetText("sub");
  // False keeps the dialog open: the typed text was used up as a move, not as an answer.
  EXPECT_FALSE(dialog.Valid(cmFileOpen));
  EXPECT_EQ(dialog.Directory, Dir + "sub/");
  ASSERT_EQ(dialog.FileList->Range, 2);
  EXPECT_EQ(dialog.FileList->GetText(0, 80), "inner.LST");

  dialog.FileName->SetText("../*.txt");
  // The text is resolved against sub/, so ".." leads back to Dir, and "*.txt" replaces the old
  // wildcard. That is why "new" becomes new.txt further down.
  EXPECT_FALSE(dialog.Valid(cmFileOpen));
  EXPECT_EQ(dialog.Directory, Dir);
  EXPECT_EQ(dialog.FileList->GetText(0, 80), "notes.txt");

  dialog.FileName->SetText("new");
  EXPECT_TRUE(dialog.Valid(cmFileOpen));
  EXPECT_EQ(dialog.GetFileName(), Dir + "new.txt");
  EXPECT_TRUE(dialog.Valid(cmCancel));
  EXPECT_TRUE(dialog.Valid(cmValid));
}

TEST_F(FileDialogTest, FocusingAnEntryFillsTheNameUnlessTheLineIsSelected) {
  TFileDialog dialog("*.LST", "Save File as", "~N~ame", fdOKButton, 101);
  // The list is selected first because the input line ignores cmFileFocused while it is selected
  // itself; the second half of the test relies on just that.
  dialog.FileList->Select();
  dialog.FileList->FocusItem(1);
  EXPECT_EQ(dialog.FileName->Data, "sub/*.LST");
  dialog.FileList->FocusItem(0);
  EXPECT_EQ(dialog.FileName->Data, "old.lst");
  dialog.FileName->Select();
  dialog.FileList->FocusItem(1);
  EXPECT_EQ(dialog.FileName->Data, "old.lst");
}

TEST_F(FileDialogTest, ADoubleClickOpensTheEntryUnderTheMouseOnce) {
  struct Case {
    int Item;
    uint16_t Result;
    std::string Directory;
    std::string FileName;
  } cases[] = {
      // A directory is entered; nothing in it is opened by the same double click.
      {1, cmCancel, "sub/", ""},
      {0, cmFileOpen, "", "old.lst"},
  };
  for (const Case& c : cases) {
    TEventRoot root;
    auto* dialog = new TFileDialog("*.LST", "Open", "~N~ame", fdOpenButton, 101);
    root.Insert(dialog);
    // The list's origin is relative to the dialog and the dialog's to the root, so their sum is
    // the first entry in root coordinates; adding Item to Y then picks the row.
    TPoint where = dialog->FileList->Origin + dialog->Origin;
    where.Y += c.Item;
    root.PushClick(where);
    root.PushClick(where, true);
    // No cancel is queued, so cmCancel in the directory case shows that entering "sub/" did not
    // close the dialog with cmFileOpen.
    EXPECT_EQ(root.ExecView(dialog), c.Result) << c.Item;
    EXPECT_EQ(dialog->Directory, Dir + c.Directory) << c.Item;
    if (c.Result == cmFileOpen) {
      EXPECT_EQ(dialog->GetFileName(), Dir + c.FileName);
    }
    for (const TEvent& left : root.Pending) {  // nothing left to open whatever comes next
      EXPECT_FALSE(left.What == evCommand && left.Message.Command == cmFileOpen) << c.Item;
    }
    root.Delete(dialog);
    delete dialog;
  }
}

}  // namespace
