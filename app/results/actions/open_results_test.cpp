// File|Open results: a saved file becomes a result window titled with the file's name, read with
// the result lines' rules (CR LF, tabs kept), saved back byte for byte, with the saved file named
// on the hint line.
#include "app/results/actions/open_results.h"

#include <gtest/gtest.h>

#include <string>

#include "app/results/actions/save_results.h"
#include "app/results/view/result_hint.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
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

}  // namespace
