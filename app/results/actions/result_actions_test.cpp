// Next file and Previous file in a result window: the focus goes to a file's header, which
// comes to the top of the view whether it was in sight or not (as far as the last lines let the
// view go down), and round past either end.
#include "app/results/actions/result_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "platform/testing/test_files.h"

namespace {

TEST(FileStepTest, TheFilesHeaderComesToTheTopWhetherInSightOrNot) {
  TRecordingTerminal terminal(80, 25);
  TApplication app(terminal);
  app.Initialize();
  AttachResultActions();
  // Headers at lines 0, 3 and 6 (all in sight at first), then at 40 and 45, near the end.
  std::string bytes;
  for (int i = 0; i < 50; ++i) {
    const bool header = i == 0 || i == 3 || i == 6 || i == 40 || i == 45;
    bytes += (header ? "File f" + std::to_string(i) + ".c:" : "hit " + std::to_string(i)) + "\r\n";
  }
  TScratchDirectory dir;
  WriteTextFile(dir / "result", bytes);
  TResultWindow* window = nullptr;
  app.RunUntilIdle([&] {
    window = static_cast<TResultWindow*>(
        app.InsertWindow(new TResultWindow(dir / "result", "KELDOR.$$$", 1)));
  });
  ASSERT_NE(window, nullptr);
  TResultViewer& viewer = *window->Interior;
  ASSERT_EQ(viewer.Lines->Count(), 50);
  const int lastTop = viewer.RowCount() - viewer.Size.Y;
  ASSERT_GT(lastTop, 6);
  ASSERT_LT(lastTop, 40);
  struct TCase {
    uint16_t Key;
    int Focus;
    int Top;
  };
  for (const TCase c : {TCase{kbF8, 3, 3}, TCase{kbF8, 6, 6}, TCase{kbShiftF8, 3, 3},
                        TCase{kbF8, 6, 6}, TCase{kbF8, 40, lastTop}, TCase{kbF8, 45, lastTop},
                        TCase{kbF8, 0, 0}, TCase{kbShiftF8, 45, lastTop}}) {
    terminal.PushKey(c.Key);
    app.RunUntilIdle();
    EXPECT_EQ(viewer.FocusLine, c.Focus) << c.Focus;
    EXPECT_EQ(viewer.Delta.Y, c.Top) << c.Focus;
  }
}

}  // namespace
