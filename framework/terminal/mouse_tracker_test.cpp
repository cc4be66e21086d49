// Double clicks, reversed buttons and auto repeat, judged from presses with tick times.
#include "framework/terminal/mouse_tracker.h"

#include <gtest/gtest.h>

#include "framework/terminal/screen_driver.h"

namespace {

// Feeds hand-made reports with chosen tick numbers to a tracker and checks the events that come
// back, so no test waits for real time. The settings are shared by the whole process; the fixture
// saves them before each test and puts them back afterwards, which leaves a test free to change
// delays and button order.
class MouseTrackerTest : public testing::Test {
 protected:
  void SetUp() override { Saved = MouseSettings(); }
  void TearDown() override { MouseSettings() = Saved; }

  static TMouseReport Press(TPoint where, uint8_t button = mbLeftButton) {
    TMouseReport r;
    r.Action = TMouseReport::Press;
    r.Where = where;
    r.Button = button;
    return r;
  }
  static TMouseReport Release(TPoint where, uint8_t button = mbLeftButton) {
    TMouseReport r = Press(where, button);
    r.Action = TMouseReport::Release;
    return r;
  }

  TMouseSettings Saved;
};

struct TClickCase {
  const char* Name;
  int Delay;
  uint64_t SecondTick;  // the first press is at tick 100
  TPoint SecondWhere;   // the first press is at (5, 5)
  uint8_t SecondButton;
  bool Double;
};

// The rows sit on both sides of the strict limit: with delay 8 a gap of 7 ticks pairs and 8 does
// not, and with delay 1 only a gap of 0 does. The last two rows are well inside the delay, so only
// the place or the button can refuse them.
const TClickCase kClicks[] = {
    {"quick, same place and button", 8, 103, {5, 5}, mbLeftButton, true},
    {"just inside the delay", 8, 107, {5, 5}, mbLeftButton, true},
    {"at the delay is too late", 8, 108, {5, 5}, mbLeftButton, false},
    {"delay 1 needs the same tick", 1, 100, {5, 5}, mbLeftButton, true},
    {"delay 1, next tick", 1, 101, {5, 5}, mbLeftButton, false},
    {"delay 20, about a second", 20, 119, {5, 5}, mbLeftButton, true},
    {"another place", 8, 102, {6, 5}, mbLeftButton, false},
    {"another button", 8, 102, {5, 5}, mbRightButton, false},
};

TEST_F(MouseTrackerTest, DoubleClicks) {
  for (const TClickCase& c : kClicks) {
    MouseSettings().DoubleDelay = c.Delay;
    // A new tracker for each row, so no held button or remembered press carries over.
    TMouseTracker tracker;
    TEvent event;
    ASSERT_TRUE(tracker.Report(Press({5, 5}), 100, event));
    EXPECT_FALSE(event.Mouse.DoubleClick) << c.Name;
    // A release leaves the remembered press alone; the delay runs from press to press.
    ASSERT_TRUE(tracker.Report(Release({5, 5}), 100, event));
    ASSERT_TRUE(tracker.Report(Press(c.SecondWhere, c.SecondButton), c.SecondTick, event));
    EXPECT_EQ(event.What, evMouseDown);
    EXPECT_EQ(event.Mouse.DoubleClick, c.Double) << c.Name;
  }
}

TEST_F(MouseTrackerTest, AThirdQuickClickIsSingleAgain) {
  TMouseTracker tracker;
  TEvent event;
  bool flags[3];
  // The presses fall on ticks 10, 11 and 12. The second pairs with the first and clears
  // HaveLastPress, so the third finds nothing to pair with.
  for (int i = 0; i < 3; ++i) {
    tracker.Report(Press({1, 1}), 10 + i, event);
    flags[i] = event.Mouse.DoubleClick;
    tracker.Report(Release({1, 1}), 10 + i, event);
  }
  EXPECT_FALSE(flags[0]);
  EXPECT_TRUE(flags[1]);
  EXPECT_FALSE(flags[2]);
}

TEST_F(MouseTrackerTest, ReverseButtonsSwapsLeftAndRight) {
  struct {
    bool Reverse;
    uint8_t Sent;
    uint8_t Seen;
  } const cases[] = {
      {false, mbLeftButton, mbLeftButton},    {false, mbRightButton, mbRightButton},
      {true, mbLeftButton, mbRightButton},    {true, mbRightButton, mbLeftButton},
      {true, mbMiddleButton, mbMiddleButton},
  };
  for (const auto& c : cases) {
    MouseSettings().ReverseButtons = c.Reverse;
    TMouseTracker tracker;
    TEvent event;
    ASSERT_TRUE(tracker.Report(Press({0, 0}, c.Sent), 0, event));
    EXPECT_EQ(event.Mouse.Buttons, c.Seen);
    EXPECT_EQ(tracker.Buttons(), c.Seen);
    // The release is swapped like the press, so it clears the same bit and the mask returns to 0.
    ASSERT_TRUE(tracker.Report(Release({0, 0}, c.Sent), 1, event));
    EXPECT_EQ(event.What, evMouseUp);
    EXPECT_EQ(tracker.Buttons(), 0);
  }
}

TEST_F(MouseTrackerTest, HeldButtonRepeatsAfterTheRepeatDelayThenEveryTick) {
  MouseSettings().RepeatDelay = 8;
  TMouseTracker tracker;
  TEvent event;
  EXPECT_FALSE(tracker.Auto(0, event));
  EXPECT_EQ(tracker.TicksUntilAuto(0), -1);
  tracker.Report(Press({3, 3}), 100, event);
  // The press at 100 puts the first repeat at 108, so 107 is one tick too early.
  EXPECT_EQ(tracker.TicksUntilAuto(100), 8);
  EXPECT_FALSE(tracker.Auto(107, event));

  TMouseReport drag = Press({4, 3});
  drag.Action = TMouseReport::Move;
  // The move keeps the due tick at 108 but changes the position that the repeat will carry.
  ASSERT_TRUE(tracker.Report(drag, 107, event));
  EXPECT_EQ(event.What, evMouseMove);
  EXPECT_EQ(event.Mouse.Buttons, mbLeftButton);

  ASSERT_TRUE(tracker.Auto(108, event));
  EXPECT_EQ(event.What, evMouseAuto);
  EXPECT_EQ(event.Mouse.Where, (TPoint{4, 3}));
  // The repeat at 108 set the next one to 109, so a second call in the same tick yields nothing.
  EXPECT_FALSE(tracker.Auto(108, event));
  EXPECT_TRUE(tracker.Auto(109, event));

  tracker.Report(Release({4, 3}), 110, event);
  EXPECT_FALSE(tracker.Auto(200, event));
}

TEST_F(MouseTrackerTest, ReleaseOfAButtonNotHeldMakesNoEvent) {
  TMouseTracker tracker;
  TEvent event;
  EXPECT_FALSE(tracker.Report(Release({0, 0}), 0, event));
}

}  // namespace
