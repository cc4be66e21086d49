// The one event queue without a terminal: the order of its sources, the idle step once per dry
// spell, the dry rule for loops nested in a handler, actions as pauses in the typing, and a
// live queue that sleeps until its timer instead of going idle again and again.
#include "framework/terminal/event_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/core/keys.h"

namespace {

struct TQueueTest : testing::Test {
  TQueueTest() {
    TEventQueue::THooks hooks;
    hooks.Idle = [this] { Log += "idle "; };
    Queue.SetHooks(std::move(hooks));
  }
  std::string NextKeys(int count, bool topLevel) {
    std::string got;
    for (int i = 0; i < count; ++i) {
      if (topLevel) {
        Queue.MarkTopLevel();
      }
      TEvent e;
      Queue.Next(e);
      if (e.What == evKeyDown) {
        got += e.KeyDown.KeyCode == kbEsc ? "Esc " : std::string(1, e.KeyDown.CharCode()) + " ";
      } else if (e.What == evMouseUp) {
        got += "up(" + std::to_string(e.Mouse.Where.X) + ") ";
      } else if (e.What == evNothing) {
        got += "- ";
      } else {
        got += "? ";
      }
    }
    return got;
  }
  TEventQueue Queue;
  std::string Log;
};

TEST_F(TQueueTest, PutEventsComeBeforeInputAndDryInputRunsIdleOnce) {
  Queue.SetDraining(true);
  Queue.PushInput(TEvent::Key('a'));
  Queue.Put(TEvent::Key('p'));
  EXPECT_EQ(NextKeys(3, true), "p a - ");
  EXPECT_TRUE(Queue.InputDry);
  EXPECT_FALSE(Queue.RanDry);
  EXPECT_EQ(Log, "idle ");
}

TEST_F(TQueueTest, ANestedLoopThatRunsDryIsEndedAsAUserWould) {
  Queue.SetDraining(true);
  // No button held: Esc, each time it asks.
  EXPECT_EQ(NextKeys(2, false), "Esc Esc ");
  EXPECT_TRUE(Queue.RanDry);
  // A button held (a drag): its release where the mouse last was, then Esc.
  TEvent down;
  down.What = evMouseDown;
  down.Mouse.Where = {7, 3};
  down.Mouse.Buttons = mbLeftButton;
  Queue.PushInput(down);
  TEvent e;
  Queue.Next(e);
  EXPECT_EQ(e.What, evMouseDown);
  EXPECT_EQ(NextKeys(2, false), "up(7) Esc ");
  // The idle step ran before every made-up event: the loop reached its idle look first.
  EXPECT_EQ(Log, "idle idle idle idle ");
}

TEST_F(TQueueTest, AnActionIsAPauseInTheTyping) {
  Queue.SetDraining(true);
  Queue.PushInput(TEvent::Key('a'));
  Queue.PushAction([this] { Log += "action "; });
  Queue.PushInput(TEvent::Key('b'));
  EXPECT_EQ(NextKeys(2, true), "a b ");
  EXPECT_EQ(Log, "idle action idle ");
}

TEST_F(TQueueTest, ALiveQueueSleepsUntilItsTimerAndGoesIdleOncePerWakeUp) {
  int fired = 0;
  Queue.Sources().StartTimer(60, [&] { ++fired; });
  auto start = std::chrono::steady_clock::now();
  // Dry: idle once and nothing; then a sleep until the timer, then idle once more.
  EXPECT_EQ(NextKeys(2, false), "- - ");
  EXPECT_EQ(fired, 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
  EXPECT_EQ(Log, "idle idle ");
  // With no driver and no source left nothing can come: it does not hang.
  EXPECT_EQ(NextKeys(1, false), "- ");
}

}  // namespace
