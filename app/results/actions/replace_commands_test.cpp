// The replace commands in the whole application on a memory terminal, with a journal of the
// test's own: the refusals in a box, and Window|Replace... through the dialog and the review (with
// the preview at a change) to the apply and its report, the file's bytes, then File|Undo replace
// and the old bytes again.
#include "app/results/actions/replace_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/results/actions/review_window.h"
#include "app/results/view/preview_window.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/core/keys.h"
#include "platform/testing/test_files.h"
#include "support/stored_commands.h"

namespace {

// The journal under the scratch directory, set before the application starts (it looks for an
// unfinished replace at once).
class TStateHome {
 public:
  TStateHome() { setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1); }
  ~TStateHome() { unsetenv("XDG_STATE_HOME"); }
  TScratchDirectory Dir;
};

class ReplaceCommandsTest : public ::testing::Test {
 protected:
  // A result window of LETTERS ("-r" plus them) for PATTERN in the scratch directory, showing
  // SHOWN (CR LF lines, as siphonex writes them).
  TResultWindow* Results(const std::string& letters, const std::string& shown,
                         const std::string& pattern = "count") {
    WriteTextFile(State.Dir / "result", shown);
    TResultWindow* w = nullptr;
    T.App->RunUntilIdle([&] {
      auto* window = new TResultWindow(State.Dir / "result", "KELDOR.$$$", 1);
      window->Interior->SetSearch(
          SearchFromArguments({"-r" + letters, pattern}, pattern, "", State.Dir.Path()));
      w = static_cast<TResultWindow*>(T.App->InsertWindow(window));
    });
    return w;
  }
  void Command(uint16_t command) {
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, command, nullptr); });
  }

  TStateHome State;
  TKeldorAppTester T{100, 30};
};

TEST_F(ReplaceCommandsTest, RefusesAWindowWithoutMatchingLinesWithAMessage) {
  struct TCase {
    const char* Letters;
    const char* Shown;
    const char* Says;
  };
  for (const TCase& c : {TCase{"v", "File a.c:\r\nother\r\n", "lines that do not"},
                         TCase{"c", "File a.c: 1 lines match\r\n", "counts or file"},
                         TCase{"", "No files matching: *.q\r\n", "no line to"},
                         TCase{"n", "File a.c:\r\n    1  other\r\n", "not found again"}}) {
    SCOPED_TRACE(c.Letters);
    // The box wraps the text; each fragment stands on one of its lines.
    ASSERT_NE(Results(c.Letters, c.Shown), nullptr);
    T.Terminal.Forget();
    Command(cmReplace);
    EXPECT_TRUE(T.Terminal.Showed(c.Says));
    EXPECT_FALSE(T.Terminal.Showed("Keep case"));
  }
}

// A replacement that does not hold is named and asked for again, as it was typed.
TEST_F(ReplaceCommandsTest, ABadReplacementIsAskedForAgain) {
  ASSERT_NE(Results("n", "File a.c:\r\n    1  count\r\n"), nullptr);
  T.Type("x\\1");
  T.Key(kbEnter);
  T.Key(kbEnter);  // the error box
  Command(cmReplace);
  // After the box, the dialog again with the text typed.
  const std::vector<std::string>& frames = T.Terminal.Frames;
  std::size_t box = 0;
  while (box < frames.size() && frames[box].find("refers to group 1") == std::string::npos) {
    ++box;
  }
  ASSERT_LT(box, frames.size());
  bool again = false;
  for (std::size_t i = box + 1; i < frames.size(); ++i) {
    again = again || (frames[i].find("Keep case") != std::string::npos &&
                      frames[i].find("x\\1") != std::string::npos &&
                      frames[i].find("refers to group") == std::string::npos);
  }
  EXPECT_TRUE(again);
  EXPECT_EQ(dynamic_cast<TReviewWindow*>(T.Focused()), nullptr);
}

TEST_F(ReplaceCommandsTest, ReplacesThroughTheReviewAndUndoes) {
  WriteTextFile(State.Dir / "a.c", "int count;\r\ncount++;\n");
  ASSERT_NE(Results("n", "File a.c:\r\n    1  int count;\r\n    2  count++;\r\n"), nullptr);
  T.Type("total");
  T.Key(kbEnter);
  Command(cmReplace);
  ASSERT_NE(dynamic_cast<TReviewWindow*>(T.Focused()), nullptr);
  EXPECT_TRUE(T.Terminal.Showed("2 of 2 changes in 1 file"));
  // Enter opens the preview at the change, beside the review, which keeps the focus; the
  // preview follows the focus; F4 closes it.
  T.Key(kbEnter);
  T.Key(kbDown);
  T.Run();
  ASSERT_NE(TPreviewWindow::Open, nullptr);
  EXPECT_NE(dynamic_cast<TReviewWindow*>(T.Focused()), nullptr);
  EXPECT_EQ(TPreviewWindow::Open->Interior->Target().Name, "a.c");
  EXPECT_EQ(TPreviewWindow::Open->Interior->Target().Line, 2u);
  T.Key(kbF4);
  T.Key(kbUp);
  T.Run();
  EXPECT_EQ(TPreviewWindow::Open, nullptr);
  // The second change left out, then A and Yes.
  T.Key(kbDown);
  T.Key(' ');
  T.Key('a');
  T.Key('y');
  T.Run();
  EXPECT_TRUE(T.Terminal.Showed("Write 1 of 2 changes in 1 file ?"));
  EXPECT_TRUE(T.Terminal.Showed("Written: 1 file, 1 change."));
  EXPECT_EQ(ReadTextFile(State.Dir / "a.c"), "int total;\r\ncount++;\n");
  EXPECT_EQ(dynamic_cast<TReviewWindow*>(T.Focused()), nullptr);

  T.Key('y');
  Command(cmUndoReplace);
  EXPECT_TRUE(T.Terminal.Showed("Restored: 1 file, 1 change."));
  EXPECT_EQ(ReadTextFile(State.Dir / "a.c"), "int count;\r\ncount++;\n");
  // Nothing is left to undo.
  Command(cmUndoReplace);
  EXPECT_TRUE(T.Terminal.Showed("There is no replace to undo."));
}

}  // namespace

// With an extended search, the replacement's \1..\9 are what its groups took.
TEST_F(ReplaceCommandsTest, AnExtendedSearchsGroupsGoIntoTheReplacement) {
  WriteTextFile(State.Dir / "a.c", "int count;\nlong count = 2;\n");
  ASSERT_NE(Results("ne", "File a.c:\r\n    1  int count;\r\n    2  long count = 2;\r\n",
                    "(int|long) (count)( =)?"),
            nullptr);
  T.Type("\\2:\\1\\3");
  T.Key(kbEnter);
  Command(cmReplace);
  ASSERT_NE(dynamic_cast<TReviewWindow*>(T.Focused()), nullptr);
  EXPECT_TRUE(T.Terminal.Showed("2 of 2 changes in 1 file"));
  T.Key('a');
  T.Key('y');
  T.Run();
  EXPECT_TRUE(T.Terminal.Showed("Written: 1 file, 2 changes."));
  EXPECT_EQ(ReadTextFile(State.Dir / "a.c"), "count:int;\ncount:long = 2;\n");
}
