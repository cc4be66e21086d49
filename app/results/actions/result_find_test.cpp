// Find in a result window: the line search at both ends and with case ignored as GREP ignores
// it, the search that goes round past an end, F3 and Shift-F3 moving the focus line and
// scrolling to it, "Search wrapped" when they went round, "Not found" on the status line with
// the focus left where it was, and the dialog's text and check box.
#include "app/results/actions/result_find.h"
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

TEST(FindLineTest, StopsAtTheEndsAndIgnoresCaseLikeGrep) {
  TLineCollection lines;
  for (const char* line : {"abc", "x", "xabcx", "", "ÄBC"}) {
    lines.AppendLine(line);
  }
  const TFindText abc{"abc", false};
  EXPECT_EQ(FindLine(lines, abc, 0, true), 0);
  EXPECT_EQ(FindLine(lines, abc, 1, true), 2);
  EXPECT_EQ(FindLine(lines, abc, 3, true), -1);
  EXPECT_EQ(FindLine(lines, abc, 5, true), -1);
  EXPECT_EQ(FindLine(lines, abc, 1, false), 0);
  EXPECT_EQ(FindLine(lines, abc, -1, false), -1);
  EXPECT_EQ(FindLine(lines, abc, 99, false), 2);
  EXPECT_EQ(FindLine(lines, TFindText{"äbc", false}, 0, true), -1);
  EXPECT_EQ(FindLine(lines, TFindText{"äbc", true}, 0, true), 4);
  EXPECT_EQ(FindLine(lines, TFindText{"ABC", true}, 1, true), 2);
  // A text with the dialect's special characters is a literal.
  EXPECT_EQ(FindLine(lines, TFindText{"a.c", true}, 0, true), -1);
  EXPECT_EQ(FindLine(lines, TFindText{"", false}, 0, true), -1);
}

TEST(FindLineAroundTest, GoesRoundPastAnEndAndSaysSo) {
  TLineCollection lines;
  for (const char* line : {"abc", "x", "xabcx", "y", "z"}) {
    lines.AppendLine(line);
  }
  struct TCase {
    const char* Text;
    int From;
    bool Forward;
    int Found;
    bool Wrapped;
  };
  const TCase cases[] = {
      {"abc", 1, true, 2, false},   // below, as it stands
      {"abc", 3, true, 0, true},    // past the last line, from the top
      {"abc", 5, true, 0, true},    // from one past the end: the top at once
      {"abc", 2, false, 2, false},  // at the line itself
      {"abc", 1, false, 0, false},
      {"xabc", 1, false, 2, true},  // past the first line, from the bottom
      {"xabc", -1, false, 2, true},
      {"xabc", 2, true, 2, false},
      {"xabc", 3, true, 2, true},  // the only line, found again from the other end
      {"abc", 0, true, 0, false},
      {"nowhere", 2, true, -1, false},
      {"nowhere", 2, false, -1, false},
      {"", 0, true, -1, false},
  };
  for (const TCase& c : cases) {
    bool wrapped = true;
    EXPECT_EQ(FindLineAround(lines, TFindText{c.Text, false}, c.From, c.Forward, wrapped), c.Found)
        << c.Text << " from " << c.From << (c.Forward ? " forward" : " back");
    EXPECT_EQ(wrapped, c.Wrapped) << c.Text << " from " << c.From;
  }
  TLineCollection none;
  bool wrapped = true;
  EXPECT_EQ(FindLineAround(none, TFindText{"abc", false}, 0, true, wrapped), -1);
  EXPECT_FALSE(wrapped);
}

class FindInWindowTest : public ::testing::Test {
 protected:
  FindInWindowTest() : Terminal(80, 25), App(Terminal) {
    App.Initialize();
    // The viewer's features, as the application attaches them.
    AttachResultActions();
    std::string bytes;
    for (int i = 0; i < 60; ++i) {
      bytes += (i == 5 || i == 50 ? "the Needle " : "hay ") + std::to_string(i) + "\r\n";
    }
    WriteTextFile(Dir / "result", bytes);
    App.RunUntilIdle([&] {
      Window = static_cast<TResultWindow*>(
          App.InsertWindow(new TResultWindow(Dir / "result", "KELDOR.$$$", 1)));
    });
    LastFind = TFindText{};
  }
  ~FindInWindowTest() override { LastFind = TFindText{}; }

  void Press(uint16_t key) {
    Terminal.PushKey(key);
    App.RunUntilIdle();
  }

  TScratchDirectory Dir;
  TRecordingTerminal Terminal;
  TApplication App;
  TResultWindow* Window = nullptr;
};

TEST_F(FindInWindowTest, DialogThenNextAndPreviousRoundTheEnds) {
  ASSERT_NE(Window, nullptr);
  TResultViewer& viewer = *Window->Interior;
  // Ctrl-F, the text, Tab to "Ignore case", Space, Enter.
  Terminal.PushKey(kbCtrlF);
  for (char c : std::string("needle")) {
    Terminal.PushKey(static_cast<uint16_t>(c));
  }
  Terminal.PushKey(kbTab);
  Terminal.PushKey(' ');
  Terminal.PushKey(kbEnter);
  App.RunUntilIdle();
  EXPECT_EQ(LastFind.Text, "needle");
  EXPECT_TRUE(LastFind.IgnoreCase);
  EXPECT_EQ(viewer.FocusLine, 5);

  Press(kbF3);
  EXPECT_EQ(viewer.FocusLine, 50);
  // The view scrolled to show it.
  EXPECT_LE(viewer.Delta.Y, 50);
  EXPECT_GT(viewer.Delta.Y + viewer.Size.Y, 50);

  Terminal.Forget();
  Press(kbF3);
  EXPECT_EQ(viewer.FocusLine, 5);
  EXPECT_TRUE(Terminal.Showed("Search wrapped"));
  EXPECT_FALSE(Terminal.Showed("Not found"));

  Terminal.Forget();
  Press(kbShiftF3);
  EXPECT_EQ(viewer.FocusLine, 50);
  EXPECT_TRUE(Terminal.Showed("Search wrapped"));
  Press(kbShiftF3);
  EXPECT_EQ(viewer.FocusLine, 5);

  // A text no line holds leaves the focus where it is.
  LastFind.Text = "straw";
  Terminal.Forget();
  Press(kbF3);
  EXPECT_EQ(viewer.FocusLine, 5);
  EXPECT_TRUE(Terminal.Showed("Not found"));
}

TEST_F(FindInWindowTest, CaseMattersUnlessAskedAndEscChangesNothing) {
  ASSERT_NE(Window, nullptr);
  LastFind = TFindText{"needle", false};
  Terminal.Forget();
  Press(kbF3);
  EXPECT_EQ(Window->Interior->FocusLine, 0);
  EXPECT_TRUE(Terminal.Showed("Not found"));
  // The dialog shows the last text; Esc leaves it and the focus as they were.
  Terminal.Forget();
  Terminal.PushKey(kbCtrlF);
  Terminal.PushKey(kbEsc);
  App.RunUntilIdle();
  EXPECT_TRUE(Terminal.Showed("needle"));
  EXPECT_EQ(LastFind.Text, "needle");
  EXPECT_EQ(Window->Interior->FocusLine, 0);
}

}  // namespace
