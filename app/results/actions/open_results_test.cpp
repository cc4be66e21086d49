// File|Open results: a saved file becomes a result window titled with the file's name, read with
// the result lines' rules (CR LF, tabs kept), saved back byte for byte, with the saved file named
// on the hint line.
#include "app/results/actions/open_results.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/results/actions/save_results.h"
#include "app/results/view/result_hint.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/views/desktop.h"
#include "platform/testing/test_files.h"
#include "support/help_contexts.h"

namespace {

TEST(OpenResultsTest, SavedFileOpensAsAResultWindow) {
  TScratchDirectory dir;
  TRecordingTerminal terminal(80, 25);
  TApplication app(terminal);
  app.Initialize();
  const std::string saved = "File a.c:\r\n\tint a;\r\nFile b.c:\r\nint b;\r\n";
  WriteTextFile(dir / "RESULT.LST", saved);
  TResultWindow* window = nullptr;
  app.RunUntilIdle([&] { window = OpenResultFile(dir / "RESULT.LST", 1); });
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Title, "RESULT.LST");
  EXPECT_EQ(TProgram::DeskTop->Current, window);
  ASSERT_EQ(window->Interior->Lines->Count(), 4);
  EXPECT_EQ(window->Interior->Lines->LineAt(1), "\tint a;");
  EXPECT_NE(terminal.RowText(3).find("║        int a;"), std::string::npos);
  EXPECT_EQ(window->Interior->Search().Directory, dir.Path() + "/");
  // The row is too short for the directory as well, which the path names already.
  EXPECT_EQ(FocusedResultHint(hcResultWindow), dir / "RESULT.LST" + "  2 lines in 2 files");
  ASSERT_TRUE(WriteResultLines(*window->Interior->Lines, dir / "AGAIN.LST"));
  EXPECT_EQ(ReadTextFile(dir / "AGAIN.LST"), saved);

  // A file that is not there: an error box naming it, no window.
  terminal.Forget();
  TResultWindow* none = nullptr;
  app.RunUntilIdle([&] { none = OpenResultFile(dir / "NONE.LST", 2); });
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(terminal.Showed("NONE.LST"));
}

// A FIFO nobody writes to, a device that never ends and a link to it, and a directory: each is
// refused at once with a box, and no window comes.
TEST(OpenResultsTest, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
  TScratchDirectory dir;
  ASSERT_EQ(mkfifo((dir / "PIPE.LST").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "ZERO.LST").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "DIR.LST").c_str(), 0700), 0);
  for (const std::string& path :
       {dir / "PIPE.LST", std::string("/dev/zero"), dir / "ZERO.LST", dir / "DIR.LST"}) {
    SCOPED_TRACE(path);
    TRecordingTerminal terminal(80, 25);
    TApplication app(terminal);
    app.Initialize();
    TResultWindow* window = nullptr;
    app.RunUntilIdle([&] { window = OpenResultFile(path, 1); });
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(terminal.Showed(NameOfPath(path) + " is not a regular file"));
    EXPECT_EQ(TProgram::DeskTop->FirstThat(
                  [](TView* v) { return dynamic_cast<TResultWindow*>(v) != nullptr; }),
              nullptr);
  }
}

}  // namespace
