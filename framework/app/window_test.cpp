// Windows on the desktop of a running application: the frame's look, tile and cascade geometry,
// moving and resizing by mouse and keyboard, the close and zoom icons, selection by number and
// the cycling commands, scroll bars and list viewers driven by keys and clicks.
#include "framework/views/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/testing/app_tester.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"

namespace {

// The desktop starts at row 1, so a window's bounds are one row higher on screen.
TPoint OnScreen(int x, int y) { return {x, y + 1}; }

std::vector<TWindow*> OpenWindows(TAppTester& t, int count, uint16_t options = ofTileable) {
  std::vector<TWindow*> windows;
  for (int i = 0; i < count; ++i) {
    auto* w = new TWindow(TRect(i, i, 30 + i, 10 + i), "W", static_cast<int16_t>(i + 1));
    w->Options |= options;
    windows.push_back(t.App().InsertWindow(w));
  }
  t.Run();
  return windows;
}

TEST(WindowFrameTest, ActiveWindowShowsDoubleLineTitleNumberAndIcons) {
  TAppTester t;
  auto windows = OpenWindows(t, 2, 0);
  t.App().DeskTop->Tile(TRect(0, 0, 80, 23));  // not tileable: nothing moves
  t.Run();
  // Window 2 (front, active) at (1,1)-(31,11) on the desktop, window 1 behind it.
  std::string top = t.Row(2);
  EXPECT_NE(top.find("╔═[■]═"), std::string::npos) << top;
  EXPECT_NE(top.find(" W "), std::string::npos) << top;
  EXPECT_NE(top.find("2═[↑]═╗"), std::string::npos) << top;
  EXPECT_NE(t.Row(11).find("╚═══"), std::string::npos);
  EXPECT_NE(t.Row(11).find("─┘"), std::string::npos);  // the resize corner
  // The passive window's single line shows where the active one does not cover it.
  EXPECT_NE(t.Row(1).find("┌"), std::string::npos) << t.Row(1);
  EXPECT_EQ(t.Row(1).find("[■]"), std::string::npos);
  // Blue window, active frame: entry 9 of the application palette.
  EXPECT_EQ(t.Attr(1, 2), 0x1F);
  // Shadow to the right of the active window.
  EXPECT_EQ(t.Attr(31, 3), TView::ShadowAttr);
}

TEST(WindowArrangeTest, TileAndCascadeGeometryOn80x23) {
  struct Case {
    int Count;
    std::vector<TRect> Tiled;  // window 1 first (the back-most)
  } cases[] = {
      {1, {{0, 0, 80, 23}}},
      {2, {{0, 0, 80, 11}, {0, 11, 80, 23}}},
      {3, {{0, 0, 80, 7}, {0, 7, 80, 15}, {0, 15, 80, 23}}},
      {4, {{0, 0, 40, 11}, {0, 11, 40, 23}, {40, 0, 80, 11}, {40, 11, 80, 23}}},
      {5, {{0, 0, 40, 11}, {0, 11, 40, 23}, {40, 0, 80, 7}, {40, 7, 80, 15}, {40, 15, 80, 23}}},
      {6,
       {{0, 0, 40, 7},
        {0, 7, 40, 15},
        {0, 15, 40, 23},
        {40, 0, 80, 7},
        {40, 7, 80, 15},
        {40, 15, 80, 23}}},
  };
  for (const Case& c : cases) {
    TAppTester t;
    auto windows = OpenWindows(t, c.Count);
    t.Command(cmTile);
    t.Run();
    for (int i = 0; i < c.Count; ++i) {
      EXPECT_EQ(windows[i]->GetBounds(), c.Tiled[i]) << c.Count << " windows, #" << i + 1;
    }
    t.Command(cmCascade);
    t.Run();
    for (int i = 0; i < c.Count; ++i) {
      EXPECT_EQ(windows[i]->GetBounds(), TRect(i, i, 80, 23)) << c.Count << " windows, #" << i + 1;
    }
  }
}

TEST(WindowArrangeTest, WindowsThatCannotFitAreLeftWhereTheyAre) {
  class TCountingDesk : public TDeskTop {
   public:
    using TDeskTop::TDeskTop;
    void TileError() override { ++Errors; }
    int Errors = 0;
  };
  TAppTester t;
  t.Run();
  auto* desk = new TCountingDesk(TRect(0, 0, 20, 8));
  TProgram::DeskTop->Insert(desk);
  std::vector<TWindow*> windows;
  for (int i = 0; i < 3; ++i) {
    auto* w = new TWindow(TRect(0, 0, 16, 6), "w", 0);
    w->Options |= ofTileable;
    desk->Insert(w);
    windows.push_back(w);
  }
  desk->Cascade(desk->GetExtent());  // 16x6 windows need 8 - 3 >= 6 rows: they cannot
  desk->Tile(TRect(0, 0, 2, 2));     // 3 rows in 2 cells: no room
  EXPECT_EQ(desk->Errors, 2);
  for (TWindow* w : windows) {
    EXPECT_EQ(w->GetBounds(), TRect(0, 0, 16, 6));
  }
}

TEST(WindowDragTest, MoveAndResizeByMouseAndKeyboard) {
  struct Case {
    const char* Name;
    std::function<void(TAppTester&)> Input;
    TRect Expected;
  } cases[] = {
      {"drag the title",
       [](TAppTester& t) { t.Drag(OnScreen(20, 5), OnScreen(25, 8)); },
       {15, 8, 45, 18}},
      {"drag above the desktop stops at its top",
       [](TAppTester& t) {
         t.Drag(OnScreen(20, 5), {20, 0});
       },
       {10, 0, 40, 10}},
      {"drag the corner",
       [](TAppTester& t) { t.Drag(OnScreen(39, 14), OnScreen(44, 16)); },
       {10, 5, 45, 17}},
      {"shrink below the minimum",
       [](TAppTester& t) { t.Drag(OnScreen(39, 14), OnScreen(12, 6)); },
       {10, 5, 26, 11}},
      {"keyboard move and grow",
       [](TAppTester& t) {
         t.Key(kbCtrlF5);
         t.Key(kbRight);
         t.Key(kbRight);
         t.Key(kbDown);
         t.Key(kbRight, kbShift);
         t.Key(kbDown, kbLeftShift);
         t.Key(kbEnter);
       },
       {12, 6, 43, 17}},
      {"keyboard escape restores",
       [](TAppTester& t) {
         t.Key(kbCtrlF5);
         t.Key(kbLeft);
         t.Key(kbUp, kbShift);
         t.Key(kbEsc);
       },
       {10, 5, 40, 15}},
  };
  for (const Case& c : cases) {
    TAppTester t;
    auto* w = t.App().InsertWindow(new TWindow(TRect(10, 5, 40, 15), "Drag", 1));
    t.Run();
    c.Input(t);
    t.Run();
    EXPECT_EQ(w->GetBounds(), c.Expected) << c.Name;
    EXPECT_FALSE(w->GetState(sfDragging)) << c.Name;
  }
}

TEST(WindowIconTest, CloseAndZoomIconsAndTitleDoubleClick) {
  TAppTester t;
  auto* w = t.App().InsertWindow(new TWindow(TRect(10, 5, 40, 15), "Icons", 1));
  t.Run();
  t.Click(OnScreen(36, 5));  // [↑]
  t.Run();
  EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_NE(t.Row(1).find("[↕]"), std::string::npos);
  t.DoubleClick(OnScreen(40, 0));  // on the title line
  t.Run();
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));
  t.Click(OnScreen(13, 5));  // [■]
  t.Run();
  EXPECT_EQ(TProgram::DeskTop->Count(), 1);
}

TEST(WindowResizeTest, AWindowThatKeepsItsSizeIsWholeAgainAfterTheTerminalShrankAndGrew) {
  TAppTester t(80, 25);
  auto* fixed = new TWindow(TRect(9, 1, 71, 22), "Fixed", wnNoNumber);
  fixed->GrowMode = 0;  // as a dialog
  t.App().InsertWindow(fixed);
  t.Run();
  t.Resize(50, 15);
  t.Run();
  EXPECT_EQ(fixed->GetBounds(), TRect(9, 1, 71, 22));  // cut by the desktop, not shrunk
  t.Resize(80, 25);
  t.Run();
  EXPECT_EQ(fixed->GetBounds(), TRect(9, 1, 71, 22));
  EXPECT_NE(t.Row(OnScreen(0, 21).Y).find("╚"), std::string::npos);  // its bottom frame is back
}

TEST(WindowSelectTest, AltNumberAndNextPrevCycleTheWindows) {
  TAppTester t;
  auto w = OpenWindows(t, 3);
  EXPECT_EQ(TProgram::DeskTop->Current, w[2]);
  t.Key(kbAlt1);
  t.Run();
  EXPECT_EQ(TProgram::DeskTop->Current, w[0]);
  EXPECT_EQ(TProgram::DeskTop->First(), w[0]);
  t.Key(kbF6);  // cmNext: the back-most window comes forward
  t.Run();
  EXPECT_EQ(TProgram::DeskTop->Current, w[1]);
  t.Key(kbShiftF6);  // cmPrev: the front window goes to the back
  t.Run();
  EXPECT_EQ(TProgram::DeskTop->Current, w[0]);
  t.Key(kbAlt9);  // no such window: nothing happens
  t.Run();
  EXPECT_EQ(TProgram::DeskTop->Current, w[0]);
  EXPECT_TRUE(TView::CommandEnabled(cmClose));
  t.Key(kbAltF3);
  t.Key(kbAltF3);
  t.Key(kbAltF3);
  t.Run();
  EXPECT_EQ(TProgram::DeskTop->Count(), 1);
  EXPECT_FALSE(TView::CommandEnabled(cmClose));  // no window left to enable it
}

class TNumbers : public TListViewer {
 public:
  TNumbers(const TRect& r, int cols, TScrollBar* v) : TListViewer(r, cols, nullptr, v) {
    EventMask |= evBroadcast;
  }
  std::string GetText(int item, int) override { return "item " + std::to_string(item); }
};

TEST(ListViewerTest, KeysMoveTheFocusAndTheScrollBarFollows) {
  struct Case {
    int Cols;
    std::vector<uint16_t> Keys;
    int Focused;
  } cases[] = {
      {1, {kbDown, kbDown}, 2},
      {1, {kbDown, kbUp, kbUp}, 0},
      {1, {kbPgDn}, 8},
      {1, {kbCtrlPgDn}, 49},
      {1, {kbCtrlPgDn, kbCtrlPgUp}, 0},
      {1, {kbEnd}, 7},
      {1, {kbPgDn, kbHome}, 1},
      {2, {kbRight}, 8},
      {2, {kbRight, kbRight, kbLeft}, 8},
      {1, {kbRight}, 0},
  };
  for (const Case& c : cases) {
    TAppTester t;
    auto* w = new TWindow(TRect(0, 0, 40, 10), "List", 1);
    TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
    auto* list = new TNumbers(TRect(1, 1, 39, 9), c.Cols, bar);
    list->SetRange(50);
    w->Insert(list);
    t.App().InsertWindow(w);
    for (uint16_t k : c.Keys) {
      t.Key(k);
    }
    t.Run();
    EXPECT_EQ(list->Focused, c.Focused) << c.Cols << " cols, " << c.Keys.size() << " keys";
    EXPECT_EQ(bar->Value, c.Focused);
    EXPECT_LE(list->TopItem, list->Focused);
    EXPECT_GT(list->TopItem + 8 * c.Cols, list->Focused);
  }
}

TEST(ListViewerTest, ClicksFocusDoubleClickSelectsAndColumnsAreDivided) {
  class TSelecting : public TNumbers {
   public:
    using TNumbers::TNumbers;
    void SelectItem(int item) override { Selected.push_back(item); }
    std::vector<int> Selected;
  };
  TAppTester t;
  auto* w = new TWindow(TRect(0, 0, 40, 10), "List", 1);
  auto* list = new TSelecting(TRect(1, 1, 39, 9), 2, nullptr);
  list->SetRange(20);
  w->Insert(list);
  t.App().InsertWindow(w);
  t.Run();
  EXPECT_NE(t.Row(2).find("item 0"), std::string::npos);
  EXPECT_NE(t.Row(2).find("│ item 8"), std::string::npos) << t.Row(2);
  t.Click(OnScreen(3, 4));  // row 3 of the list, first column
  t.Run();
  EXPECT_EQ(list->Focused, 3);
  t.DoubleClick(OnScreen(25, 2));  // second column, row 1
  t.Key(KeyCodeOf(' '));
  t.Run();
  EXPECT_EQ(list->Focused, 9);
  EXPECT_EQ(list->Selected, (std::vector<int>{9, 9}));
  t.Terminal.PushWheel(OnScreen(5, 3), 1);
  t.Terminal.PushWheel(OnScreen(5, 3), 1);
  t.Terminal.PushWheel(OnScreen(5, 3), -1);
  t.Run();
  EXPECT_EQ(list->Focused, 12);  // three items a notch
  TEvent enter = TEvent::Key(kbEnter);
  list->HandleEvent(enter);
  EXPECT_EQ(enter.What, evKeyDown);  // Enter stays for the owner's default button
}

TEST(ScrollBarTest, ArrowsPagesAndThumbDragChangeTheValue) {
  struct Case {
    int ClickRow;  // row of the bar (0 = up arrow)
    bool Drag;
    int DragTo;
    int Expected;
  } cases[] = {
      {9, false, 0, 1},   // down arrow
      {0, false, 0, 0},   // up arrow at the minimum
      {5, false, 0, 5},   // page area below the thumb
      {1, true, 8, 100},  // thumb dragged to the end
      {1, true, 4, 43},   // thumb dragged to the middle
  };
  for (const Case& c : cases) {
    TAppTester t;
    auto* w = new TWindow(TRect(0, 0, 30, 12), "Bar", 1);
    TScrollBar* bar = w->StandardScrollBar(sbVertical);
    bar->SetParams(0, 0, 100, 5, 1);
    t.App().InsertWindow(w);
    t.Run();
    TPoint at = OnScreen(29, 1 + c.ClickRow);
    if (c.Drag) {
      t.Drag(at, OnScreen(29, 1 + c.DragTo));
    } else {
      t.Click(at);
    }
    t.Run();
    EXPECT_EQ(bar->Value, c.Expected) << c.ClickRow << " " << c.DragTo;
  }
}

TEST(ScrollerTest, ScrollBarsFollowTheLimitAndMoveTheDelta) {
  TAppTester t;
  auto* w = new TWindow(TRect(0, 0, 30, 12), "Scroll", 1);
  TScrollBar* h = w->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  auto* scroller = new TScroller(TRect(1, 1, 29, 11), h, v);
  w->Insert(scroller);
  scroller->SetLimit(100, 50);
  t.App().InsertWindow(w);
  t.Run();
  EXPECT_EQ(v->Max, 50 - 10);
  EXPECT_EQ(v->PgStep, 9);
  EXPECT_EQ(h->Max, 100 - 28);
  EXPECT_TRUE(v->GetState(sfVisible));  // shown while the scroller is active
  t.Key(kbPgDn);
  t.Key(kbDown);
  t.Key(kbRight);
  t.Run();
  EXPECT_EQ(scroller->Delta, (TPoint{1, 10}));
  scroller->ScrollTo(500, -3);  // clamped by the bars
  EXPECT_EQ(scroller->Delta, (TPoint{72, 0}));
  t.Key(kbAlt2);  // nothing numbered 2: the window stays active
  t.App().InsertWindow(new TWindow(TRect(40, 0, 70, 10), "Other", 2));
  t.Run();
  EXPECT_FALSE(v->GetState(sfVisible));  // hidden while its window is not active
}

}  // namespace
