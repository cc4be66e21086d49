// Narrowing a result window: Ctrl-N and typed words filter the rows with the file headers over
// them and the focus on the same line, the frame says "N of M lines", Esc shows every line again
// and Enter keeps the narrowing; control bytes and invalid UTF-8 in the text do no harm.
#include "app/results/actions/narrow_results.h"

#include <gtest/gtest.h>

#include <string>

#include "app/results/actions/result_actions.h"
#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "platform/testing/test_files.h"

namespace {

class NarrowTest : public ::testing::Test {
 protected:
  NarrowTest() : Terminal(80, 25), App(Terminal) {
    App.Initialize();
    AttachResultActions();
    std::string bytes;
    for (int file = 0; file < 3; ++file) {
      bytes += "File f" + std::to_string(file) + ".c:\r\n";
      for (int i = 0; i < 10; ++i) {
        bytes += (i == 4 ? "the Needle " : "hay ") + std::to_string(file * 10 + i) + "\r\n";
      }
    }
    WriteTextFile(Dir / "result", bytes);
    App.RunUntilIdle([&] {
      Window = static_cast<TResultWindow*>(
          App.InsertWindow(new TResultWindow(Dir / "result", "KELDOR.$$$", 1)));
    });
  }

  void Type(const std::string& text) {
    for (char c : text) {
      Terminal.PushKey(static_cast<uint16_t>(static_cast<unsigned char>(c)));
    }
  }
  std::string Row(int row) {
    TResultViewer& viewer = *Window->Interior;
    return std::string(viewer.Lines->LineAt(viewer.LineOfRow(row)));
  }

  TScratchDirectory Dir;
  TRecordingTerminal Terminal;
  TApplication App;
  TResultWindow* Window = nullptr;
};

TEST_F(NarrowTest, TypedWordsFilterEnterKeepsEscShowsAll) {
  ASSERT_NE(Window, nullptr);
  TResultViewer& viewer = *Window->Interior;
  viewer.FocusOn(16);  // "the Needle 14"
  // Each key filters at once: the frame said so while the input was open.
  Terminal.PushKey(kbCtrlN);
  Type("needle");
  Terminal.PushKey(kbEnter);
  App.RunUntilIdle();
  ASSERT_NE(viewer.Filter(), nullptr);
  ASSERT_EQ(viewer.RowCount(), 6);
  EXPECT_EQ(Row(0), "File f0.c:");
  EXPECT_EQ(Row(1), "the Needle 4");
  EXPECT_EQ(Row(5), "the Needle 24");
  EXPECT_EQ(viewer.FocusLine, 16);
  EXPECT_TRUE(Terminal.Showed("3 of 30 lines"));
  EXPECT_TRUE(Terminal.Showed(" Narrow "));
  EXPECT_TRUE(Terminal.Showed("needle"));
  // A second Narrow starts from the text: more words, then Enter.
  Terminal.PushKey(kbCtrlN);
  Terminal.PushKey(kbEnd);
  Type(" !14");
  Terminal.PushKey(kbEnter);
  App.RunUntilIdle();
  ASSERT_NE(viewer.Filter(), nullptr);
  EXPECT_EQ(viewer.RowCount(), 4);
  // The focus line was not kept: it moves to the next line that is.
  EXPECT_EQ(viewer.Lines->LineAt(viewer.FocusLine), "the Needle 24");
  Terminal.Forget();
  App.RunUntilIdle([] { TProgram::Application->Redraw(); });
  EXPECT_TRUE(Terminal.Showed("2 of 30 lines"));
  // Down moves over the kept rows only.
  Terminal.PushKey(kbCtrlPgUp);
  Terminal.PushKey(kbDown);
  App.RunUntilIdle();
  EXPECT_EQ(viewer.Lines->LineAt(viewer.FocusLine), "the Needle 4");
  // A second Narrow starts from the text; Esc shows every line, the focus where it was.
  Terminal.PushKey(kbCtrlN);
  Terminal.PushKey(kbEsc);
  App.RunUntilIdle();
  EXPECT_EQ(viewer.Filter(), nullptr);
  EXPECT_EQ(viewer.RowCount(), 33);
  EXPECT_EQ(viewer.Lines->LineAt(viewer.FocusLine), "the Needle 4");
}

TEST_F(NarrowTest, ACapitalMakesTheCaseCountAndBadBytesDoNoHarm) {
  ASSERT_NE(Window, nullptr);
  TResultViewer& viewer = *Window->Interior;
  const struct {
    std::string text;
    int rows;
  } cases[] = {
      // "hay" without a 2: 16 lines of the first two files, each under its header.
      {"Needle", 6},           {"NEEDLE", 0}, {"hay !2", 18},
      {"\x1b\x07\xff\xfe", 0}, {"!\x01", 33}, {"   ", 33},
  };
  for (const auto& c : cases) {
    NarrowViewer(viewer, c.text);
    EXPECT_EQ(viewer.RowCount(), c.rows) << c.text;
    EXPECT_LT(viewer.FocusLine, viewer.Lines->Count());
  }
  // A window narrowed to nothing draws and takes keys.
  NarrowViewer(viewer, "\xff");
  Terminal.PushKey(kbDown);
  Terminal.PushKey(kbCtrlPgDn);
  App.RunUntilIdle([] { TProgram::Application->Redraw(); });
  EXPECT_TRUE(Terminal.Showed("0 of 30 lines"));
}

TEST_F(NarrowTest, LinesThatComeLaterAreNarrowedAsTheyCome) {
  ASSERT_NE(Window, nullptr);
  TResultViewer& viewer = *Window->Interior;
  NarrowViewer(viewer, "needle");
  ASSERT_EQ(viewer.RowCount(), 6);
  // A search still filling: lines are appended and the window tells the viewer.
  for (const char* line : {"File late.c:", "hay 99", "the needle 98", "File none.c:", "hay"}) {
    viewer.Lines->AppendLine(line);
  }
  viewer.LinesGrew(20);
  ASSERT_EQ(viewer.RowCount(), 8);
  EXPECT_EQ(Row(6), "File late.c:");
  EXPECT_EQ(Row(7), "the needle 98");
  EXPECT_EQ(viewer.Limit.Y, 8);
  App.RunUntilIdle([] { TProgram::Application->Redraw(); });
  EXPECT_TRUE(Terminal.Showed("4 of 33 lines"));
}

}  // namespace
