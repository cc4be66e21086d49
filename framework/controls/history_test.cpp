// Tests of the history icon and its list window without an application: what the icon draws,
// when it records the linked line's text, which entry the list focuses and returns, and that the
// icon's stored form keeps its link and list.
#include "framework/controls/history.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/history_store.h"
#include "framework/controls/history_window.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/core/screen_buffer.h"
#include "framework/objects/memory_stream.h"
#include "framework/views/group.h"
#include "framework/views/testing/render_view.h"

namespace {

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHistory();
    group = std::make_unique<TGroup>(TRect(0, 0, 40, 10));
    line = new TInputLine(TRect(1, 1, 21, 2), 80);
    icon = new THistory(TRect(21, 1, 24, 2), line, 100);
    group->Insert(line);
    group->Insert(icon);
  }
  void TearDown() override { DoneHistory(); }

  std::unique_ptr<TGroup> group;
  TInputLine* line = nullptr;
  THistory* icon = nullptr;
};

TEST_F(HistoryTest, IconShowsItsThreeGlyphs) {
  TScreenBuffer buffer(40, 10);
  RenderView(*group, buffer);
  EXPECT_EQ(buffer.RowText(1).substr(buffer.RowText(1).find("▐")), "▐↓▌" + std::string(16, ' '));
}

TEST_F(HistoryTest, RecordsTheLineOnLosingFocusAndOnRecordHistoryOnly) {
  line->SetText("first");
  TEvent other = TEvent::Command(cmReleasedFocus, icon, evBroadcast);
  icon->HandleEvent(other);
  EXPECT_EQ(HistoryCount(100), 0);

  TEvent released = TEvent::Command(cmReleasedFocus, line, evBroadcast);
  icon->HandleEvent(released);
  line->SetText("second");
  TEvent record = TEvent::Command(cmRecordHistory, nullptr, evBroadcast);
  icon->HandleEvent(record);
  EXPECT_EQ(HistoryCount(100), 2);
  EXPECT_EQ(HistoryStr(100, 0), "second");
  EXPECT_EQ(HistoryStr(100, 1), "first");
}

TEST_F(HistoryTest, WindowFocusesTheEntryBeforeTheNewestAndReturnsIt) {
  HistoryAdd(100, "old");
  HistoryAdd(100, "middle");
  HistoryAdd(100, "new");
  HistoryAdd(101, "elsewhere");
  THistoryWindow window(TRect(0, 0, 24, 8), 100);
  ASSERT_NE(window.Viewer, nullptr);
  EXPECT_EQ(window.Viewer->Range, 3);
  EXPECT_EQ(window.Viewer->Focused, 1);
  EXPECT_EQ(window.GetSelection(), "middle");
  EXPECT_EQ(window.Viewer->HistoryWidth(), 6);

  TScreenBuffer buffer(24, 8);
  RenderView(window, buffer);
  EXPECT_NE(buffer.RowText(1).find("new"), std::string::npos);
  EXPECT_NE(buffer.RowText(3).find("old"), std::string::npos);
}

// The line gives up the focus as it leaves its dialog, and the icon reads its text then.
TEST_F(HistoryTest, ALineDeletedWhileFocusedIsRecordedWhileStillWhole) {
  group->SetState(sfSelected | sfFocused, true);
  line->Select();
  ASSERT_TRUE(line->GetState(sfFocused));
  line->SetText("typed");
  delete line;
  EXPECT_EQ(group->IndexOf(line), -1);
  ASSERT_EQ(HistoryCount(100), 1);
  EXPECT_EQ(HistoryStr(100, 0), "typed");
}

TEST_F(HistoryTest, EmptyListSelectsNothing) {
  THistoryWindow window(TRect(0, 0, 24, 8), 7);
  EXPECT_EQ(window.Viewer->Range, 0);
  EXPECT_EQ(window.GetSelection(), "");
}

}  // namespace
