// Result windows on a memory terminal: placement over the whole desktop, titles and numbers that
// are never reused, the scroll range, drawing with glyphs for control bytes, scrolling, and the
// windows that are dropped with a message (no file, memory running out).
#include "app/results/view/result_window.h"

#include <gtest/gtest.h>

#include <string>

#include "app/results/view/result_viewer.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"
#include "platform/testing/test_files.h"

namespace {

bool StartsWith(const std::string& row, const std::string& start) {
  return row.rfind(start, 0) == 0;
}

class ResultWindowTest : public ::testing::Test {
 protected:
  ResultWindowTest() : Terminal(80, 25), App(Terminal) { App.Initialize(); }
  ~ResultWindowTest() override { TResultViewer::LowMemoryTest = SavedLowMemoryTest; }

  std::string FileWith(const std::string& bytes) {
    std::string path = Dir / "KELDOR.$$$";
    WriteTextFile(path, bytes);
    return path;
  }

  // What StartSearch does with a new window: validate, insert into the desktop.
  TResultWindow* Show(const std::string& bytes) {
    TResultWindow* shown = nullptr;
    App.RunUntilIdle([&] {
      shown = static_cast<TResultWindow*>(
          App.InsertWindow(new TResultWindow(FileWith(bytes), "KELDOR.$$$", NextNumber++)));
    });
    return shown;
  }

  TLowMemoryTest SavedLowMemoryTest = TResultViewer::LowMemoryTest;
  // What the search setup does: numbers counted on, never given out again.
  uint16_t NextNumber = 1;
  TScratchDirectory Dir;
  TRecordingTerminal Terminal;
  TApplication App;
};

TEST_F(ResultWindowTest, CoversTheDesktopInFrontWithTitleAndNumber) {
  TResultWindow* first = Show("alpha\r\n");
  TResultWindow* second = Show("beta\r\n");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetBounds(), TProgram::DeskTop->GetExtent());
  EXPECT_EQ(TProgram::DeskTop->Current, second);
  EXPECT_EQ(first->Number, 1);
  EXPECT_EQ(second->Number, 2);
  EXPECT_NE(Terminal.RowText(1).find("KELDOR.$$$"), std::string::npos);
  EXPECT_NE(Terminal.RowText(1).find('2'), std::string::npos);
  EXPECT_TRUE(StartsWith(Terminal.RowText(2), "║beta "));
  EXPECT_TRUE((second->Options & ofTileable) != 0);

  // A closed window's number is not given out again.
  App.RunUntilIdle([&] { second->Close(); });
  TResultWindow* third = Show("gamma\r\n");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Number, 3);
}

TEST_F(ResultWindowTest, ScrollRangeFollowsTheLines) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  bytes += std::string(300, 'w') + "\r\n";
  TResultWindow* w = Show(bytes);
  ASSERT_NE(w, nullptr);
  TResultViewer* v = w->Interior;
  EXPECT_EQ(v->Limit.X, 255);
  EXPECT_EQ(v->Limit.Y, 101);
  ASSERT_NE(v->VScrollBar, nullptr);
  EXPECT_EQ(v->VScrollBar->Max, 101 - v->Size.Y);
  EXPECT_EQ(v->HScrollBar->Max, 255 - v->Size.X);

  // Scrolling to the end and back redraws at once.
  Terminal.PushKey(kbCtrlPgDn);
  App.RunUntilIdle();
  EXPECT_EQ(v->Delta.Y, 101 - v->Size.Y);
  EXPECT_TRUE(StartsWith(Terminal.RowText(1 + v->Size.Y), "║www"));
  Terminal.PushKey(kbCtrlPgUp);
  App.RunUntilIdle();
  EXPECT_EQ(v->Delta.Y, 0);
  EXPECT_TRUE(StartsWith(Terminal.RowText(2), "║line 0 "));
}

TEST_F(ResultWindowTest, EmptyFileGivesAnEmptyWindow) {
  TResultWindow* w = Show("");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Interior->Lines->Count(), 0);
  EXPECT_EQ(w->Interior->Limit, (TPoint{0, 0}));
}

TEST_F(ResultWindowTest, ControlBytesShowAsGlyphs) {
  TResultWindow* w = Show("a\x1b[1mb\x07\r\n\r\nafter\r\n");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(StartsWith(Terminal.RowText(2), "║a←[1mb•  "));
  EXPECT_TRUE(StartsWith(Terminal.RowText(3), "║    "));
  EXPECT_TRUE(StartsWith(Terminal.RowText(4), "║after "));
}

TEST_F(ResultWindowTest, HorizontalScrollCutsFromTheLeft) {
  TResultWindow* w = Show(std::string(90, '.') + "abcdef" + std::string(100, 'z') + "\r\n");
  ASSERT_NE(w, nullptr);
  App.RunUntilIdle([&] { w->Interior->ScrollTo(90, 0); });
  EXPECT_TRUE(StartsWith(Terminal.RowText(2), "║abcdefzz"));
}

TEST_F(ResultWindowTest, MissingFileIsReportedAndDropped) {
  Terminal.Forget();
  TResultWindow* shown = nullptr;
  App.RunUntilIdle([&] {
    shown = static_cast<TResultWindow*>(
        App.InsertWindow(new TResultWindow(Dir / "absent", "KELDOR.$$$", NextNumber++)));
  });
  EXPECT_EQ(shown, nullptr);
  EXPECT_TRUE(Terminal.Showed("KELDOR.$$$."));
  EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
}

TEST_F(ResultWindowTest, LowMemoryDropsTheWindowWithAMessage) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  int asked = 0;
  // Memory runs low once the block for the text is had, before the lines' items are.
  TResultViewer::LowMemoryTest = [&asked] { return ++asked > 1; };
  Terminal.Forget();
  EXPECT_EQ(Show(bytes), nullptr);
  EXPECT_TRUE(Terminal.Showed("Not enough memory"));
  EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
}

}  // namespace
