// The review window on a memory terminal: its rows (headers, old over new, the tab stop after
// the prefix, so the line's tabs stand as in the file), the keys that move over changes and skip
// headers, Space and F with the count on the frame, Ctrl-N narrowing what is shown, A handed to
// its maker, and Esc closing it with the plan's files untouched.
#include "app/results/actions/review_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"

namespace {

std::unique_ptr<TReplacePlan> Plan() {
  TReplaceRequest request;
  request.Search.Text = "count";
  request.Search.Options.Regex = false;
  request.Replacement = "total";
  request.BaseDirectory = "/nowhere";
  const std::vector<TReplaceLine> lines = {
      {"a.c", 2, "\tint count = 0;"},
      {"a.c", 12, "return count;"},
      {"b.c", 7, "count, count"},
  };
  auto plan = std::make_unique<TReplacePlan>();
  std::string error;
  EXPECT_TRUE(TReplacePlan::Build(request, lines, *plan, error)) << error;
  return plan;
}

class ReviewWindowTest : public ::testing::Test {
 protected:
  ReviewWindowTest() : Terminal(80, 25), App(Terminal) {
    App.Initialize();
    App.RunUntilIdle(
        [&] { Window = static_cast<TReviewWindow*>(App.InsertWindow(new TReviewWindow(Plan()))); });
  }

  // The screen row of the window's first inner row.
  int Top() const { return TProgram::DeskTop->Origin.Y + Window->Origin.Y + 1; }
  // Inner row Y as text, behind the frame's left side.
  std::string Inner(int y) const {
    return Terminal.RowText(Top() + y).substr(std::string("║").size());
  }

  void Press(uint16_t key) {
    Terminal.PushKey(key);
    App.RunUntilIdle();
  }
  // The bottom frame row of the window, from its count on.
  std::string Counts() const {
    const std::string row = Terminal.RowText(Top() + Window->Size.Y - 2);
    return row.substr(row.find(' '));
  }

  TRecordingTerminal Terminal;
  TApplication App;
  TReviewWindow* Window = nullptr;
};

TEST_F(ReviewWindowTest, ShowsEachChangeOldOverNewUnderItsFile) {
  ASSERT_NE(Window, nullptr);
  const std::vector<std::string> expected = {
      "File a.c:",
      "[x]  2 -                int count = 0;",
      "       +                int total = 0;",
      "[x] 12 -        return count;",
      "       +        return total;",
      "File b.c:",
      "[x]  7 -        count, count",
      "       +        total, total",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Inner(static_cast<int>(i)).substr(0, expected[i].size()), expected[i]);
  }
  std::vector<TByteSpan> marks;
  EXPECT_EQ(Window->Interior->RowText(Window->Interior->Rows[6], &marks),
            "[x]  7 -        count, count");
  EXPECT_EQ(marks, (std::vector<TByteSpan>{{16, 5}, {23, 5}}));
  EXPECT_NE(Counts().find("3 of 3 changes in 2 files"), std::string::npos) << Counts();
}

TEST_F(ReviewWindowTest, SpaceAndFChooseAndTheFrameCounts) {
  ASSERT_NE(Window, nullptr);
  TReplacePlan& plan = Window->Plan();
  // Down twice: over a.c's second change and b.c's header to b.c's change.
  Press(kbDown);
  Press(kbDown);
  EXPECT_EQ(Window->Interior->FocusFile(), 1u);
  Press(kbDown);
  EXPECT_EQ(Window->Interior->FocusFile(), 1u);
  Press(' ');
  EXPECT_FALSE(plan.Files()[1].Lines[0].Chosen);
  EXPECT_NE(Counts().find("2 of 3 changes in 1 file"), std::string::npos) << Counts();
  Press(kbUp);
  Press('f');
  EXPECT_NE(Counts().find("0 of 3 changes in 0 files"), std::string::npos) << Counts();
  Press('F');
  EXPECT_NE(Counts().find("2 of 3 changes in 1 file"), std::string::npos) << Counts();
  EXPECT_EQ(Window->Interior->RowText(Window->Interior->Rows[6]).substr(0, 3), "[ ]");
}

// Ctrl-N narrows the changes shown as they are typed; the choice and its count stay, the frame
// says how many are shown, and Esc in a new narrowing shows them all again.
TEST_F(ReviewWindowTest, CtrlNNarrowsTheChangesShown) {
  ASSERT_NE(Window, nullptr);
  TReviewViewer& viewer = *Window->Interior;
  Terminal.PushKey(kbCtrlN);
  Terminal.PushText("return");
  Press(kbEnter);
  EXPECT_EQ(viewer.NarrowText(), "return");
  ASSERT_EQ(viewer.Rows.size(), 3u);
  EXPECT_EQ(Inner(0).substr(0, 9), "File a.c:");
  EXPECT_EQ(Inner(1).substr(0, 29), "[x] 12 -        return count;");
  EXPECT_NE(Counts().find("3 of 3 changes in 2 files, 1 shown"), std::string::npos) << Counts();
  // Space on the one shown change, then every change again.
  Press(' ');
  EXPECT_FALSE(Window->Plan().Files()[0].Lines[1].Chosen);
  Terminal.PushKey(kbCtrlN);
  Press(kbEsc);
  EXPECT_EQ(viewer.NarrowText(), "");
  EXPECT_EQ(viewer.Rows.size(), 8u);
  EXPECT_NE(Counts().find("2 of 3 changes in 2 files "), std::string::npos) << Counts();
  // The focus stayed on its change.
  EXPECT_EQ(viewer.FocusFile(), 0u);
  EXPECT_EQ(viewer.FocusChange(), 1u);
  // A text that keeps nothing shows no change, and the keys find none to act on.
  viewer.Narrow("nothing-like-it");
  EXPECT_TRUE(viewer.Rows.empty());
  Press(' ');
  Press(kbDown);
  EXPECT_EQ(Window->Plan().ChosenChanges(), 2u);
}

TEST_F(ReviewWindowTest, AIsHandedToItsMakerAndEscClosesIt) {
  ASSERT_NE(Window, nullptr);
  int applies = 0;
  Window->OnApply = [&](TReviewWindow& w) {
    EXPECT_EQ(&w, Window);
    ++applies;
  };
  Press('a');
  EXPECT_EQ(applies, 1);
  Press(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->FirstThat(
                [](TView* v) { return dynamic_cast<TReviewWindow*>(v) != nullptr; }),
            nullptr);
}

}  // namespace
