// The change-directory dialog on the application with the real resource, in a scratch
// directory: what it shows at first, Chdir and Revert, the default role while the tree has the
// focus, the double click, OK with good and bad directories, and GREP still found afterwards.
#include "app/dialogs/ch_dir_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/grep_run/search_runs.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/controls/button.h"
#include "framework/controls/history.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "platform/file_entry.h"
#include "platform/testing/test_files.h"

namespace {

// Runs each test with the process inside "sub" of a fresh scratch directory, where "inner" is the
// only subdirectory, so the tree's last lines are known. Some tests create a dialog and inspect it
// directly; those that depend on focus or mouse input put it on the desktop through OpenOnDesktop
// and delete it themselves. Others send cmChangeDir to the application and look at what the
// terminal showed. Expectations compare both the dialog's own state and the process's current
// directory, since most commands may change only the first.
class ChangeDirTest : public ::testing::Test {
 public:
  ChangeDirTest() {
    std::filesystem::create_directory(Dir / "sub");
    // Only a directory whose subdirectory order is known: one subdirectory.
    std::filesystem::create_directory(Dir / "sub/inner");
    // Made here and not in an initializer, because "sub" must exist before it can be entered.
    Here = std::make_unique<TScopedCurrentDirectory>(Dir / "sub");
    // Read back from the system, so that expectations use the same spelling of the path as the
    // dialog.
    Current = CurrentDirectory();
  }
  // A dialog on the desktop, focused as if it were run, so that focus changes take effect.
  TChangeDirDialog* OpenOnDesktop() {
    TChangeDirDialog* dialog = TChangeDirDialog::Create(*T.Resource, kChangeDirHistoryId, nullptr);
    EXPECT_NE(dialog, nullptr);
    T.App->RunUntilIdle([&] { TProgram::DeskTop->Insert(dialog); });
    return dialog;
  }
  // TDirTreeBox::GetText ignores the length, so 255 cuts nothing off.
  static std::string Line(TChangeDirDialog& d, int i) { return d.DirTree->GetText(i, 255); }
  void Command(TChangeDirDialog& d, uint16_t command) {
    T.App->RunUntilIdle([&] { Message(&d, evCommand, command, nullptr); });
  }

  // Members are destroyed in reverse order: the application first, then Here, and the scratch
  // directory last, after the objects that work in it.
  TScratchDirectory Dir;
  std::unique_ptr<TScopedCurrentDirectory> Here;
  std::string Current;
  TKeldorAppTester T;
};

TEST_F(ChangeDirTest, OpensOnTheCurrentDirectoryMarkedAndHighlighted) {
  std::unique_ptr<TChangeDirDialog> dialog(
      TChangeDirDialog::Create(*T.Resource, kChangeDirHistoryId, nullptr));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->DirInput->Data, Current);
  EXPECT_EQ(dialog->Current, dialog->DirInput);
  TDirTreeBox& tree = *dialog->DirTree;
  EXPECT_EQ(Line(*dialog, 0), "Drives");
  EXPECT_EQ(Line(*dialog, 1), "└─┬/");
  const int last = tree.Range - 1;
  // The path lines end with "sub" and its one subdirectory follows, so the marked line is the last
  // but one.
  EXPECT_EQ(tree.MarkedIndex, last - 1);
  EXPECT_EQ(tree.Focused, tree.MarkedIndex);
  EXPECT_TRUE(tree.IsSelected(tree.MarkedIndex));
  EXPECT_FALSE(tree.IsSelected(last));
  EXPECT_NE(Line(*dialog, tree.MarkedIndex).find("─┬sub"), std::string::npos);
  // As the only subdirectory, "inner" starts with the first graphic "└┬─", which CloseLast turns
  // into "└──" because no line follows.
  EXPECT_NE(Line(*dialog, last).find("└──inner"), std::string::npos);
  EXPECT_EQ(tree.FocusedEntry()->Directory, Current);
  // The history icon sits right of the input line, on its list 100.
  auto* icon = dynamic_cast<THistory*>(
      dialog->FirstThat([](TView* v) { return dynamic_cast<THistory*>(v) != nullptr; }));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->HistoryId, 100);
  EXPECT_EQ(icon->Link, dialog->DirInput);
  EXPECT_EQ(icon->GetBounds(), TRect(28, 3, 31, 4));
}

TEST_F(ChangeDirTest, ChdirFollowsTheHighlightedLineAndRevertComesBack) {
  TChangeDirDialog* dialog = OpenOnDesktop();
  ASSERT_NE(dialog, nullptr);
  TDirTreeBox& tree = *dialog->DirTree;
  // Text unlike any tree line shows that Chdir takes the highlighted entry and overwrites what was
  // typed.
  dialog->DirInput->SetText("/typed/elsewhere");
  tree.FocusItemNum(tree.Range - 1);
  Command(*dialog, cmChangeDir);
  EXPECT_EQ(tree.ShownDir, Current + "/inner");
  EXPECT_EQ(dialog->DirInput->Data, Current + "/inner");
  EXPECT_EQ(dialog->Current, &tree);
  // Here "inner" is the end of the path and has no subdirectories, so its path graphic "└─┬" is
  // closed to "└──".
  EXPECT_NE(Line(*dialog, tree.Range - 1).find("└──inner"), std::string::npos);
  // Neither Chdir nor Revert enters a directory.
  EXPECT_EQ(CurrentDirectory(), Current);

  tree.FocusItemNum(0);
  Command(*dialog, cmChangeDir);
  EXPECT_EQ(tree.ShownDir, "Drives");
  EXPECT_EQ(dialog->DirInput->Data, "Drives");
  // The roots view does not go through CloseLast, so its first line keeps "└┬─" even when it is
  // the only root.
  EXPECT_EQ(Line(*dialog, 1), "└┬─/");
  EXPECT_EQ(tree.FocusedEntry()->Directory, tree.MarkedIndex == 1 ? "/" : Line(*dialog, 1));

  Command(*dialog, cmRevert);
  EXPECT_EQ(tree.ShownDir, Current);
  EXPECT_EQ(dialog->DirInput->Data, Current);
  T.App->RunUntilIdle([&] { delete dialog; });
}

TEST_F(ChangeDirTest, ChdirOnADirectoryThatWentAwayChangesNothing) {
  TChangeDirDialog* dialog = OpenOnDesktop();
  ASSERT_NE(dialog, nullptr);
  TDirTreeBox& tree = *dialog->DirTree;
  tree.FocusItemNum(tree.Range - 1);
  // Removed after the tree was built, so the highlighted line still names it and only the check in
  // HandleEvent can notice.
  std::filesystem::remove(Dir / "sub/inner");
  Command(*dialog, cmChangeDir);
  EXPECT_EQ(tree.ShownDir, Current);
  EXPECT_EQ(dialog->DirInput->Data, Current);
  T.App->RunUntilIdle([&] { delete dialog; });
}

TEST_F(ChangeDirTest, RevertIsTheDefaultButtonWhileTheTreeHasTheFocus) {
  TChangeDirDialog* dialog = OpenOnDesktop();
  ASSERT_NE(dialog, nullptr);
  // The dialog keeps no pointer to its OK button, so it is found by its command.
  auto* ok = dynamic_cast<TButton*>(dialog->FirstThat([](TView* v) {
    auto* b = dynamic_cast<TButton*>(v);
    return b != nullptr && b->Command == cmOK;
  }));
  ASSERT_NE(ok, nullptr);
  struct TStep {
    TView* Focus;
    bool RevertDefault;
  };
  // The tree comes first, so that the second step shows the default role being handed back to OK.
  const TStep steps[] = {{dialog->DirTree, true}, {dialog->DirInput, false}};
  for (const TStep& step : steps) {
    T.App->RunUntilIdle([&] { step.Focus->Select(); });
    EXPECT_EQ(dialog->RevertButton->AmDefault, step.RevertDefault);
    EXPECT_EQ(ok->AmDefault, !step.RevertDefault);
  }
  // Enter in the tree presses Revert: the tree shows the current directory again.
  dialog->DirTree->FocusItemNum(0);
  // Showing "Drives" first makes the effect of Enter visible. Chdir also returns the focus from
  // the input line to the tree, which makes Revert the button that Enter presses.
  Command(*dialog, cmChangeDir);
  ASSERT_EQ(dialog->DirTree->ShownDir, "Drives");
  T.Key(kbEnter);
  T.Run();
  EXPECT_EQ(dialog->DirTree->ShownDir, Current);
  EXPECT_EQ(CurrentDirectory(), Current);
  T.App->RunUntilIdle([&] { delete dialog; });
}

TEST_F(ChangeDirTest, DoubleClickOnASubdirectoryShowsItsTree) {
  TChangeDirDialog* dialog = OpenOnDesktop();
  ASSERT_NE(dialog, nullptr);
  TDirTreeBox& tree = *dialog->DirTree;
  const int inner = tree.Range - 1;
  // Rows count from the first visible line: item 9 with TopItem 4 lies on row 5.
  const TPoint where = tree.MakeGlobal({2, inner - tree.TopItem});
  // The single click moves the highlight; the double click only posts cmChangeDir for the line
  // highlighted by then.
  T.Terminal.PushClick(where);
  T.Terminal.PushDoubleClick(where);
  T.Run();
  EXPECT_EQ(tree.ShownDir, Current + "/inner");
  EXPECT_EQ(dialog->DirInput->Data, Current + "/inner");
  T.App->RunUntilIdle([&] { delete dialog; });
}

TEST_F(ChangeDirTest, OkEntersTheTypedDirectoryOrSaysItIsInvalid) {
  struct TCase {
    const char* Typed;
    bool Valid;
    std::string After;  // relative to the scratch directory
  };
  const TCase cases[] = {
      {"inner", true, "/sub/inner"},        {"..", true, ""},
      {"sub/./inner/", true, "/sub/inner"}, {"missing", false, ""},
      {"../sub/nothing", false, ""},
  };
  // Canonical, because the current directory is reported with symbolic links resolved.
  const std::string top = std::filesystem::canonical(Dir.Path()).string();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Set anew for each case, since an accepted OK moves the process. Only "sub/./inner/" starts
    // at the top; the others start in "sub", so ".." leads to the top and its After is empty.
    std::filesystem::current_path(
        c.Valid && std::string(c.Typed) != "inner" && std::string(c.Typed) != ".." ? top
                                                                                   : top + "/sub");
    const std::string before = CurrentDirectory();
    std::unique_ptr<TChangeDirDialog> dialog(
        TChangeDirDialog::Create(*T.Resource, kChangeDirHistoryId, nullptr));
    ASSERT_NE(dialog, nullptr);
    dialog->DirInput->SetText(c.Typed);
    // Drops earlier frames, so a message from the case before cannot count for this one.
    T.Terminal.Forget();
    bool valid = true;
    T.App->RunUntilIdle([&] { valid = dialog->Valid(cmOK); });
    EXPECT_EQ(valid, c.Valid);
    EXPECT_EQ(T.Terminal.Showed("Invalid directory."), !c.Valid);
    EXPECT_EQ(CurrentDirectory(), c.Valid ? top + c.After : before);
    // A refused OK leaves the dialog as it was.
    EXPECT_EQ(dialog->DirInput->Data, c.Typed);
  }
}

TEST_F(ChangeDirTest, CancelChangesNothing) {
  // Queued before the command, because the dialog runs while the command is being handled and
  // needs the key waiting to close it.
  T.Key(kbEsc);
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmChangeDir, nullptr); });
  // Proves the dialog did open; otherwise an unchanged directory would say nothing.
  EXPECT_TRUE(T.Terminal.Showed("Change Directory"));
  EXPECT_EQ(CurrentDirectory(), Current);
}

TEST_F(ChangeDirTest, ProgramPathsGivenRelativeStayFoundInTheNewDirectory) {
  TGrepCommandPaths paths{"bin/GREP.COM", "/abs/siphonex", ""};
  EXPECT_TRUE(EnterDirectory(Current + "/inner", &paths));
  // Anchored to the directory that was left, not to "inner", which was entered.
  EXPECT_EQ(paths.GrepPath, Current + "/bin/GREP.COM");
  EXPECT_EQ(paths.PipePath, "/abs/siphonex");
  EXPECT_FALSE(EnterDirectory(Current + "/absent", &paths));
  EXPECT_EQ(paths.GrepPath, Current + "/bin/GREP.COM");
}

// The subdirectories follow the path in byte order of their names, whatever order the file
// system keeps them in.
TEST_F(ChangeDirTest, SubdirectoriesAreListedByName) {
  // Created out of order on purpose; with "inner" from the fixture there are six names to sort.
  for (const char* name : {"file", "c++", "gtest", "GLES3", "elfutils"}) {
    std::filesystem::create_directory(Dir / ("sub/" + std::string(name)));
  }
  std::unique_ptr<TChangeDirDialog> dialog(
      TChangeDirDialog::Create(*T.Resource, kChangeDirHistoryId, nullptr));
  ASSERT_NE(dialog, nullptr);
  TDirTreeBox& tree = *dialog->DirTree;
  std::vector<std::string> names;
  for (int i = tree.MarkedIndex + 1; i < tree.Range; ++i) {
    const std::string line = Line(*dialog, i);
    // Each subdirectory graphic ends in "─", so the name starts after the last one. That character
    // takes several bytes in UTF-8, hence its size and not 1.
    names.push_back(line.substr(line.rfind("─") + std::string("─").size()));
  }
  // Byte order puts capitals before small letters, so "GLES3" (G is 0x47) comes before "c++" (c is
  // 0x63).
  EXPECT_EQ(names,
            (std::vector<std::string>{"GLES3", "c++", "elfutils", "file", "gtest", "inner"}));
}

TEST_F(ChangeDirTest, NamesFromDiskShowNoControlBytes) {
  std::filesystem::remove(Dir / "sub/inner");
  // The name holds a real escape byte followed by "[2J", which a terminal would obey as a command
  // to clear the screen.
  std::filesystem::create_directory(Dir / "sub/bad\x1b[2Jname");
  T.App->RunUntilIdle([&] {
    T.Key(kbEsc);
    Message(T.App.get(), evCommand, cmChangeDir, nullptr);
  });
  EXPECT_TRUE(T.Terminal.Showed("bad←[2Jname"));
  // Checks each frame, as the raw byte must not reach the terminal even for a moment.
  for (const std::string& frame : T.Terminal.Frames) {
    EXPECT_EQ(frame.find('\x1b'), std::string::npos);
  }
}

TEST_F(ChangeDirTest, NoDialogWithoutItsStoredForm) {
  TResourceFile empty(new TMemoryStream());
  EXPECT_EQ(TChangeDirDialog::Create(empty, kChangeDirHistoryId, nullptr), nullptr);
}

}  // namespace
