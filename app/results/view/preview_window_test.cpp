// The preview on a memory terminal: the file around a result window's focus line with numbers,
// the marked line and its matches, tabs and control bytes as the result draws them; following
// the focus as it moves; its own scrolling, which leaves the result's focus alone; the names
// that are no file; and the room it takes from the window and gives back when it closes.
#include "app/results/view/preview_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/views/desktop.h"
#include "platform/testing/test_files.h"

namespace {

class PreviewWindowTest : public ::testing::Test {
 protected:
  PreviewWindowTest() : Terminal(80, 25), App(Terminal) {
    App.Initialize();
    std::string bytes;
    for (int i = 1; i <= 40; ++i) {
      bytes += i == 20 ? "\thit\x07 and hit\n" : "line " + std::to_string(i) + "\n";
    }
    WriteTextFile(Dir / "a.c", bytes);
    TResultViewer::Wiring.FocusWatchers = {[](TResultViewer& viewer) {
      if (TPreviewWindow::Open != nullptr) {
        TPreviewWindow::Open->Interior->Follow(viewer);
      }
    }};
  }
  ~PreviewWindowTest() override { TResultViewer::Wiring.FocusWatchers.clear(); }

  TResultWindow* ShowResult(const std::string& bytes) {
    WriteTextFile(Dir / "KELDOR.$$$", bytes);
    TResultWindow* shown = nullptr;
    App.RunUntilIdle([&] {
      auto* window = new TResultWindow(Dir / "KELDOR.$$$", "KELDOR.$$$", 1);
      window->Interior->SetSearch(SearchFromArguments({"-rn", "hit"}, "hit", "*.c", Dir.Path()));
      shown = static_cast<TResultWindow*>(App.InsertWindow(window));
    });
    return shown;
  }

  // Opens the preview as the application does: half the window's room, the window in front.
  TPreviewWindow* OpenPreview(TResultWindow* window) {
    TPreviewWindow* preview = nullptr;
    App.RunUntilIdle([&] {
      preview = new TPreviewWindow(window->GetBounds());
      preview->TakeRoomOf(window);
      TProgram::DeskTop->Insert(preview);
      window->Select();
      preview->Interior->Follow(*window->Interior);
    });
    return preview;
  }

  void Press(uint16_t key) {
    Terminal.PushKey(key);
    App.RunUntilIdle();
  }

  // The row of the screen that shows the preview's line NUMBER, or -1.
  int RowOf(TPreviewWindow* preview, std::uint64_t number) const {
    const TPoint origin = preview->Interior->MakeGlobal({0, 0});
    const auto& lines = preview->Interior->View().Lines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].Number == number) {
        return origin.Y + static_cast<int>(k);
      }
    }
    return -1;
  }
  std::string Row(int y) const { return Terminal.RowText(y); }

  TScratchDirectory Dir;
  TRecordingTerminal Terminal;
  TApplication App;
};

TEST_F(PreviewWindowTest, ShowsTheFileAroundTheFocusLineAndFollowsIt) {
  TResultWindow* window = ShowResult("File a.c:\r\n   20  \thit\x07 and hit\r\n   35  line 35\r\n");
  ASSERT_NE(window, nullptr);
  window->Interior->FocusOn(1);
  const TRect room = window->GetBounds();
  TPreviewWindow* preview = OpenPreview(window);
  ASSERT_NE(preview, nullptr);
  // Below the window, which keeps the upper half and the focus.
  EXPECT_EQ(window->GetBounds().B.Y, preview->GetBounds().A.Y);
  EXPECT_EQ(preview->GetBounds().B.Y, room.B.Y);
  EXPECT_EQ(TProgram::DeskTop->Current, window);
  EXPECT_NE(Row(preview->MakeGlobal({0, 0}).Y).find("Preview a.c"), std::string::npos);

  // Line 20 about the middle, marked, its tab expanded, its bell a glyph, its matches marked.
  const int row = RowOf(preview, 20);
  ASSERT_GE(row, 0);
  const int x = preview->Interior->MakeGlobal({0, 0}).X;
  EXPECT_NE(Row(row).find(" 20►        hit• and hit"), std::string::npos) << Row(row);
  EXPECT_NE(Row(row - 1).find(" 19│line 19"), std::string::npos) << Row(row - 1);
  const uint8_t match = static_cast<uint8_t>(preview->Interior->GetColor(3));
  const uint8_t marked = static_cast<uint8_t>(preview->Interior->GetColor(2));
  const int text = x + 4;
  EXPECT_EQ(Terminal.AttrAt(text + 8, row), match);    // "hit"
  EXPECT_EQ(Terminal.AttrAt(text + 11, row), marked);  // the bell
  EXPECT_EQ(Terminal.AttrAt(text + 17, row), match);   // the second "hit"

  // A move of the focus line is followed at once.
  Press(kbDown);
  EXPECT_EQ(preview->Interior->Target().Line, 35u);
  ASSERT_GE(RowOf(preview, 35), 0);
  EXPECT_NE(Row(RowOf(preview, 35)).find(" 35►line 35"), std::string::npos);
  // The header stands for the file: its start, nothing marked.
  Press(kbCtrlPgUp);
  EXPECT_EQ(preview->Interior->Target().Line, 0u);
  EXPECT_EQ(preview->Interior->FirstLine(), 1u);
  EXPECT_EQ(Row(RowOf(preview, 1)).find("►"), std::string::npos);
}

TEST_F(PreviewWindowTest, ScrollsOnItsOwnAndGivesTheRoomBack) {
  TResultWindow* window = ShowResult("File a.c:\r\n   20  \thit\x07 and hit\r\n");
  ASSERT_NE(window, nullptr);
  window->Interior->FocusOn(1);
  const TRect room = window->GetBounds();
  TPreviewWindow* preview = OpenPreview(window);
  ASSERT_NE(preview, nullptr);
  const std::uint64_t first = preview->Interior->FirstLine();
  App.RunUntilIdle([&] { preview->Select(); });
  const int page = preview->Interior->Size.Y - 1;
  Press(kbPgDn);
  EXPECT_EQ(preview->Interior->FirstLine(), first + static_cast<std::uint64_t>(page));
  Press(kbCtrlPgDn);
  EXPECT_TRUE(preview->Interior->View().EndSeen);
  Press(kbPgUp);
  EXPECT_FALSE(preview->Interior->View().EndSeen);
  EXPECT_EQ(window->Interior->FocusLine, 1);
  Press(kbCtrlPgUp);
  EXPECT_EQ(preview->Interior->FirstLine(), 1u);

  // Closing it gives the window its room back.
  App.RunUntilIdle([&] { preview->Close(); });
  EXPECT_EQ(TPreviewWindow::Open, nullptr);
  EXPECT_EQ(window->GetBounds(), room);
}

TEST_F(PreviewWindowTest, NamesThatAreNoFileAreToldWithoutAWait) {
  ASSERT_EQ(mkfifo((Dir / "fifo.c").c_str(), 0600), 0);  // no writer: opening it would wait
  ASSERT_EQ(mkdir((Dir / "dir.c").c_str(), 0700), 0);
  TResultWindow* window = ShowResult(
      "File fifo.c:\r\n    1  hit\r\nFile gone.c:\r\n    1  hit\r\nFile dir.c:\r\n    1  hit\r\n"
      "File /dev/null:\r\n    1  hit\r\n");
  ASSERT_NE(window, nullptr);
  TPreviewWindow* preview = OpenPreview(window);
  ASSERT_NE(preview, nullptr);
  const int top = preview->Interior->MakeGlobal({0, 0}).Y;
  struct TCase {
    int Line;
    const char* Says;
  };
  for (const TCase& c :
       {TCase{1, "fifo.c is a FIFO: it is not read."}, TCase{3, "gone.c is gone."},
        TCase{5, "dir.c is a directory."}, TCase{7, "/dev/null is a device: it is not read."}}) {
    App.RunUntilIdle([&] { window->Interior->FocusOn(c.Line); });
    EXPECT_NE(Row(top).find(c.Says), std::string::npos) << Row(top);
  }
}

}  // namespace
