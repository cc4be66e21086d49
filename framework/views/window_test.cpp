// Windows on a desktop, driven directly on the testing root (HandleEvent, the desktop's calls, a
// render into its frame): the frame's look and its window numbers, tile and cascade geometry,
// moving and resizing by mouse and keyboard, the close and zoom icons, selection by number and
// the cycling commands, a window that keeps its size while the screen shrinks and grows, scroll
// bars and list viewers driven by keys and clicks, and the scroller.
#include "framework/views/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"
#include "framework/views/testing/command_set_guard.h"
#include "framework/views/testing/test_root.h"

namespace {

// The program's palette as far as desktops and blue windows use it: the desktop, the six menu
// entries and the blue window's eight.
const TPalette kProgramPalette("\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F", 15);

// The testing root as the program above a desktop: the desktop on rows 1 to 23 (where the
// program places it between its menu bar and status line), the program's palette, and the
// input the program's status line and keys give (commands, Alt with a digit).
class TDeskRoot : public TTestRoot {
 public:
  explicit TDeskRoot(int width = 80, int height = 25) : TTestRoot(TRect(0, 0, width, height)) {
    Desk = new TDeskTop(TRect(0, 1, width, height - 1));
    Insert(Desk);
    Desk->Select();
  }

  const TPalette& GetPalette() const override { return kProgramPalette; }

  void Key(uint16_t code, uint16_t shift = 0) { PushKey(code, shift); }
  // A command in the order of the input, as a status-line key gives it (Ctrl-F5, F6, Alt-F3).
  void Command(uint16_t command) { PushCommand(command); }
  void Click(TPoint where) { PushClick(where); }
  void DoubleClick(TPoint where) {
    PushClick(where);
    PushClick(where, true);
  }
  void Drag(TPoint from, TPoint to) {
    PushMouse(evMouseDown, from);
    PushMouse(evMouseMove, to);
    PushMouse(evMouseUp, to);
  }
  void Wheel(TPoint where, int delta) {
    TEvent e;
    e.What = evMouseMove;
    e.Mouse.Where = where;
    e.Mouse.Wheel = delta;
    Events.PushInput(e);
  }
  // Alt with a digit, as the program turns it into a broadcast to the desktop; true when a
  // window took it.
  bool SelectNumber(int number) {
    TEvent select = TEvent::Command(cmSelectWindowNum, nullptr, evBroadcast);
    select.Message.InfoLong = number;
    Desk->HandleEvent(select);
    return select.What == evNothing;
  }
  // The screen takes a new size, and the root with it, as the program follows the terminal.
  void Resize(int width, int height) {
    Frame.Resize(width, height);
    ChangeBounds(TRect(0, 0, width, height));
    Render();
  }
  TWindow* InsertWindow(TWindow* w) {
    Desk->Insert(w);
    return w;
  }
  std::string Row(int y) const { return RowText(y); }
  uint8_t Attr(int x, int y) const { return AttrAt(x, y); }

  TDeskTop* Desk;
};

// Every test starts from the program's starting command set and leaves the set as it found it.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override { TView::CurCommandSet = TView::StandardCommands(); }
  TCommandSetGuard Guard;
};

// The desktop starts at row 1, so a window's bounds are one row higher on screen.
TPoint OnScreen(int x, int y) { return {x, y + 1}; }

std::vector<TWindow*> OpenWindows(TDeskRoot& t, int count, uint16_t options = ofTileable) {
  std::vector<TWindow*> windows;
  for (int i = 0; i < count; ++i) {
    auto* w = new TWindow(TRect(i, i, 30 + i, 10 + i), "W", static_cast<int16_t>(i + 1));
    w->Options |= options;
    windows.push_back(t.InsertWindow(w));
  }
  t.Run();
  return windows;
}

using WindowFrameTest = WindowTest;

TEST_F(WindowFrameTest, ActiveWindowShowsDoubleLineTitleNumberAndIcons) {
  TDeskRoot t;
  auto windows = OpenWindows(t, 2, 0);
  t.Desk->Tile(TRect(0, 0, 80, 23));  // not tileable: nothing moves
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
  // Blue window, active frame: entry 9 of the program's palette.
  EXPECT_EQ(t.Attr(1, 2), 0x1F);
  // Shadow to the right of the active window.
  EXPECT_EQ(t.Attr(31, 3), TView::ShadowAttr);
}

// The number stands left of the zoom icon (or in its place without one), ending in the same
// column whatever its digits; numbers above 99 and none are not shown. Alt with a digit reaches
// only 1 to 9, but the frame tells every window apart.
TEST_F(WindowFrameTest, WindowNumbersOfOneAndTwoDigits) {
  struct Case {
    int16_t Number;
    uint8_t Flags;
    bool Active;
    const char* End;  // how the frame's top row ends, the desktop behind it
  } cases[] = {
      {1, wfMove | wfGrow | wfClose | wfZoom, true, " W ════════1═[↑]═╗░"},
      {12, wfMove | wfGrow | wfClose | wfZoom, true, " W ═══════12═[↑]═╗░"},
      {99, wfMove | wfGrow | wfClose | wfZoom, false, " W ───────99─────┐░"},
      {12, wfMove, true, " W ═══════════12═╗░"},
      {7, wfMove, false, " W ────────────7─┐░"},
      {100, wfMove | wfGrow | wfClose | wfZoom, true, " W ══════════[↑]═╗░"},
      {wnNoNumber, wfMove | wfGrow | wfClose | wfZoom, true, " W ══════════[↑]═╗░"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    TDeskRoot t;
    auto* w = new TWindow(TRect(0, 0, 32, 8), "W", c.Number);
    w->Flags = c.Flags;
    t.InsertWindow(w);
    if (!c.Active) {
      t.InsertWindow(new TWindow(TRect(40, 10, 60, 20), "Other", wnNoNumber));
    }
    t.Run();
    EXPECT_NE(t.Row(1).find(c.End), std::string::npos) << t.Row(1);
  }
  // A long title leaves room for both digits.
  TDeskRoot t;
  t.InsertWindow(new TWindow(TRect(0, 0, 24, 8), std::string(40, 'T'), 42));
  t.Run();
  EXPECT_NE(t.Row(1).find(" TTT ═"), std::string::npos) << t.Row(1);
  EXPECT_NE(t.Row(1).find("═42═[↑]═╗░"), std::string::npos) << t.Row(1);
}

using WindowArrangeTest = WindowTest;

TEST_F(WindowArrangeTest, TileAndCascadeGeometryOn80x23) {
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
    TDeskRoot t;
    auto windows = OpenWindows(t, c.Count);
    t.Desk->Tile(t.Desk->GetExtent());
    t.Run();
    for (int i = 0; i < c.Count; ++i) {
      EXPECT_EQ(windows[i]->GetBounds(), c.Tiled[i]) << c.Count << " windows, #" << i + 1;
    }
    t.Desk->Cascade(t.Desk->GetExtent());
    t.Run();
    for (int i = 0; i < c.Count; ++i) {
      EXPECT_EQ(windows[i]->GetBounds(), TRect(i, i, 80, 23)) << c.Count << " windows, #" << i + 1;
    }
  }
}

// A 20x8 desktop that counts its tile errors, holding three tileable 16x6 windows at column X.
class TCountingDesk : public TDeskTop {
 public:
  using TDeskTop::TDeskTop;
  void TileError() override { ++Errors; }
  int Errors = 0;
};

TCountingDesk* CountingDeskOfThree(TDeskRoot& t, int x, std::vector<TWindow*>& windows) {
  auto* desk = new TCountingDesk(TRect(0, 0, 20, 8));
  t.Desk->Insert(desk);
  for (int i = 0; i < 3; ++i) {
    auto* w = new TWindow(TRect(x, 0, 16, 6), "w", 0);
    w->Options |= ofTileable;
    desk->Insert(w);
    windows.push_back(w);
  }
  return desk;
}

TEST_F(WindowArrangeTest, WindowsThatCannotFitAreLeftWhereTheyAre) {
  TDeskRoot t;
  std::vector<TWindow*> windows;
  TCountingDesk* desk = CountingDeskOfThree(t, 0, windows);
  desk->Tile(TRect(0, 0, 2, 2));      // 3 rows in 2 cells: no room
  desk->Cascade(TRect(0, 0, 10, 4));  // not even one 16x6 window fits
  EXPECT_EQ(desk->Errors, 2);
  for (TWindow* w : windows) {
    EXPECT_EQ(w->GetBounds(), TRect(0, 0, 16, 6));
  }
}

// Three 16x6 windows in 20x8 cells have two steps of the staircase: the third starts it again at
// the top-left, and the front-most window still ends on top of the one it covers.
TEST_F(WindowArrangeTest, CascadeOfMoreWindowsThanStepsStartsAgain) {
  TDeskRoot t;
  std::vector<TWindow*> windows;
  TCountingDesk* desk = CountingDeskOfThree(t, 5, windows);
  desk->Cascade(desk->GetExtent());
  EXPECT_EQ(desk->Errors, 0);
  // The last inserted is the front-most; back to front they take the steps 0, 1, 0.
  EXPECT_EQ(windows[0]->GetBounds(), TRect(0, 0, 20, 8));
  EXPECT_EQ(windows[1]->GetBounds(), TRect(1, 1, 20, 8));
  EXPECT_EQ(windows[2]->GetBounds(), TRect(0, 0, 20, 8));
}

using WindowDragTest = WindowTest;

TEST_F(WindowDragTest, MoveAndResizeByMouseAndKeyboard) {
  struct Case {
    const char* Name;
    std::function<void(TDeskRoot&)> Input;
    TRect Expected;
  } cases[] = {
      {"drag the title",
       [](TDeskRoot& t) { t.Drag(OnScreen(20, 5), OnScreen(25, 8)); },
       {15, 8, 45, 18}},
      {"drag above the desktop stops at its top",
       [](TDeskRoot& t) {
         t.Drag(OnScreen(20, 5), {20, 0});
       },
       {10, 0, 40, 10}},
      {"drag the corner",
       [](TDeskRoot& t) { t.Drag(OnScreen(39, 14), OnScreen(44, 16)); },
       {10, 5, 45, 17}},
      {"shrink below the minimum",
       [](TDeskRoot& t) { t.Drag(OnScreen(39, 14), OnScreen(12, 6)); },
       {10, 5, 26, 11}},
      {"keyboard move and grow",
       [](TDeskRoot& t) {
         t.Command(cmResize);
         t.Key(kbRight);
         t.Key(kbRight);
         t.Key(kbDown);
         t.Key(kbRight, kbShift);
         t.Key(kbDown, kbLeftShift);
         t.Key(kbEnter);
       },
       {12, 6, 43, 17}},
      {"keyboard escape restores",
       [](TDeskRoot& t) {
         t.Command(cmResize);
         t.Key(kbLeft);
         t.Key(kbUp, kbShift);
         t.Key(kbEsc);
       },
       {10, 5, 40, 15}},
  };
  for (const Case& c : cases) {
    TDeskRoot t;
    auto* w = t.InsertWindow(new TWindow(TRect(10, 5, 40, 15), "Drag", 1));
    t.Run();
    c.Input(t);
    t.Run();
    EXPECT_EQ(w->GetBounds(), c.Expected) << c.Name;
    EXPECT_FALSE(w->GetState(sfDragging)) << c.Name;
  }
}

using WindowIconTest = WindowTest;

TEST_F(WindowIconTest, CloseAndZoomIconsAndTitleDoubleClick) {
  TDeskRoot t;
  auto* w = t.InsertWindow(new TWindow(TRect(10, 5, 40, 15), "Icons", 1));
  t.Run();
  const int views = t.Desk->Count();
  t.Click(OnScreen(36, 5));  // [↑]
  t.Run();
  EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_NE(t.Row(1).find("[↕]"), std::string::npos);
  t.DoubleClick(OnScreen(40, 0));  // on the title line
  t.Run();
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));
  t.Click(OnScreen(13, 5));  // [■]
  t.Run();
  EXPECT_EQ(t.Desk->Count(), views - 1);
  EXPECT_EQ(t.Desk->Count(), 1);  // the background alone
}

using WindowResizeTest = WindowTest;

TEST_F(WindowResizeTest, AWindowThatKeepsItsSizeIsWholeAgainAfterTheScreenShrankAndGrew) {
  TDeskRoot t(80, 25);
  auto* fixed = new TWindow(TRect(9, 1, 71, 22), "Fixed", wnNoNumber);
  fixed->GrowMode = 0;  // as a dialog
  t.InsertWindow(fixed);
  t.Run();
  t.Resize(50, 15);
  EXPECT_EQ(fixed->GetBounds(), TRect(9, 1, 71, 22));  // cut by the desktop, not shrunk
  t.Resize(80, 25);
  EXPECT_EQ(fixed->GetBounds(), TRect(9, 1, 71, 22));
  EXPECT_NE(t.Row(OnScreen(0, 21).Y).find("╚"), std::string::npos);  // its bottom frame is back
}

using WindowSelectTest = WindowTest;

TEST_F(WindowSelectTest, NumbersAndNextPrevCycleTheWindows) {
  TDeskRoot t;
  auto w = OpenWindows(t, 3);
  EXPECT_EQ(t.Desk->Current, w[2]);
  EXPECT_TRUE(t.SelectNumber(1));
  t.Run();
  EXPECT_EQ(t.Desk->Current, w[0]);
  EXPECT_EQ(t.Desk->First(), w[0]);
  t.Command(cmNext);  // the back-most window comes forward
  t.Run();
  EXPECT_EQ(t.Desk->Current, w[1]);
  t.Command(cmPrev);  // the front window goes to the back
  t.Run();
  EXPECT_EQ(t.Desk->Current, w[0]);
  EXPECT_FALSE(t.SelectNumber(9));  // no such window: nothing happens
  t.Run();
  EXPECT_EQ(t.Desk->Current, w[0]);
  EXPECT_TRUE(TView::CommandEnabled(cmClose));
  t.Command(cmClose);
  t.Command(cmClose);
  t.Command(cmClose);
  t.Run();
  EXPECT_EQ(t.Desk->Count(), 1);
  EXPECT_FALSE(TView::CommandEnabled(cmClose));  // no window left to enable it
}

class TNumbers : public TListViewer {
 public:
  TNumbers(const TRect& r, int cols, TScrollBar* v) : TListViewer(r, cols, nullptr, v) {
    EventMask |= evBroadcast;
  }
  std::string GetText(int item, int) override { return "item " + std::to_string(item); }
};

using ListViewerTest = WindowTest;

TEST_F(ListViewerTest, KeysMoveTheFocusAndTheScrollBarFollows) {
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
    TDeskRoot t;
    auto* w = new TWindow(TRect(0, 0, 40, 10), "List", 1);
    TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
    auto* list = new TNumbers(TRect(1, 1, 39, 9), c.Cols, bar);
    list->SetRange(50);
    w->Insert(list);
    t.InsertWindow(w);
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

TEST_F(ListViewerTest, ClicksFocusDoubleClickSelectsAndColumnsAreDivided) {
  class TSelecting : public TNumbers {
   public:
    using TNumbers::TNumbers;
    void SelectItem(int item) override { Selected.push_back(item); }
    std::vector<int> Selected;
  };
  TDeskRoot t;
  auto* w = new TWindow(TRect(0, 0, 40, 10), "List", 1);
  auto* list = new TSelecting(TRect(1, 1, 39, 9), 2, nullptr);
  list->SetRange(20);
  w->Insert(list);
  t.InsertWindow(w);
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
  t.Wheel(OnScreen(5, 3), 1);
  t.Wheel(OnScreen(5, 3), 1);
  t.Wheel(OnScreen(5, 3), -1);
  t.Run();
  EXPECT_EQ(list->Focused, 12);  // three items a notch
  TEvent enter = TEvent::Key(kbEnter);
  list->HandleEvent(enter);
  EXPECT_EQ(enter.What, evKeyDown);  // Enter stays for the owner's default button
}

using ScrollBarTest = WindowTest;

TEST_F(ScrollBarTest, ArrowsPagesAndThumbDragChangeTheValue) {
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
    TDeskRoot t;
    auto* w = new TWindow(TRect(0, 0, 30, 12), "Bar", 1);
    TScrollBar* bar = w->StandardScrollBar(sbVertical);
    bar->SetParams(0, 0, 100, 5, 1);
    t.InsertWindow(w);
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

using ScrollerTest = WindowTest;

TEST_F(ScrollerTest, ScrollBarsFollowTheLimitAndMoveTheDelta) {
  TDeskRoot t;
  auto* w = new TWindow(TRect(0, 0, 30, 12), "Scroll", 1);
  TScrollBar* h = w->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  auto* scroller = new TScroller(TRect(1, 1, 29, 11), h, v);
  w->Insert(scroller);
  scroller->SetLimit(100, 50);
  t.InsertWindow(w);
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
  EXPECT_FALSE(t.SelectNumber(2));  // nothing numbered 2: the window stays active
  t.InsertWindow(new TWindow(TRect(40, 0, 70, 10), "Other", 2));
  t.Run();
  EXPECT_FALSE(v->GetState(sfVisible));  // hidden while its window is not active
}

}  // namespace
