// The event sources on real pipes and the clock: a ready descriptor runs its callback, a timer
// runs once when due, and a wait with nothing ready sleeps through its limit without a call.
#include "framework/terminal/event_sources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct TPipe {
  int Read = -1;
  int Write = -1;
  TPipe() {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    Read = fds[0];
    Write = fds[1];
  }
  ~TPipe() {
    if (Read >= 0) close(Read);
    if (Write >= 0) close(Write);
  }
};

long ElapsedMs(steady_clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<milliseconds>(steady_clock::now() - since).count());
}

TEST(EventSourcesTest, DataOnAPipeRunsItsCallbackAndSilenceRunsNothing) {
  TPipe pipe;
  TEventSources sources;
  int calls = 0;
  sources.WatchDescriptor(pipe.Read, [&] {
    char c;
    ASSERT_EQ(read(pipe.Read, &c, 1), 1);
    ++calls;
  });

  auto start = steady_clock::now();
  EXPECT_FALSE(sources.Wait({}, 120));
  EXPECT_EQ(calls, 0);
  EXPECT_GE(ElapsedMs(start), 110) << "the wait returned before its limit with nothing ready";

  ASSERT_EQ(write(pipe.Write, "x", 1), 1);
  start = steady_clock::now();
  EXPECT_FALSE(sources.Wait({}, -1));
  EXPECT_EQ(calls, 1);
  EXPECT_LT(ElapsedMs(start), 100);
}

TEST(EventSourcesTest, DriverDescriptorsAreReportedNotCalled) {
  TPipe terminal;
  TEventSources sources;
  int fds[] = {terminal.Read};
  EXPECT_FALSE(sources.Wait(fds, 0));
  ASSERT_EQ(write(terminal.Write, "k", 1), 1);
  EXPECT_TRUE(sources.Wait(fds, -1));
}

TEST(EventSourcesTest, ATimerRunsOnceWhenDueAndAStoppedOneNever) {
  TEventSources sources;
  std::vector<int> order;
  auto start = steady_clock::now();
  sources.StartTimer(60, [&] { order.push_back(60); });
  TSourceHandle stopped = sources.StartTimer(30, [&] { order.push_back(-1); });
  sources.StartTimer(20, [&] { order.push_back(20); });
  sources.StopTimer(stopped);
  EXPECT_GT(sources.MsToNearestTimer(), 0);

  // No limit: the nearest deadline ends each wait.
  while (sources.TimerCount() > 0) {
    sources.Wait({}, -1);
  }
  EXPECT_EQ(order, (std::vector<int>{20, 60}));
  EXPECT_GE(ElapsedMs(start), 58);
  EXPECT_EQ(sources.MsToNearestTimer(), -1);
  // With no source and no limit there is nothing to wait for.
  EXPECT_FALSE(sources.Wait({}, -1));
}

TEST(EventSourcesTest, CallbacksMayRemoveAndAddSources) {
  TPipe a;
  TPipe b;
  TEventSources sources;
  int aCalls = 0;
  int bCalls = 0;
  int timerCalls = 0;
  TSourceHandle hb = 0;
  TSourceHandle ha = sources.WatchDescriptor(a.Read, [&] {
    ++aCalls;
    sources.UnwatchDescriptor(ha);  // itself
    sources.UnwatchDescriptor(hb);  // another one that is ready in the same wait
    sources.StartTimer(0, [&] { ++timerCalls; });
  });
  hb = sources.WatchDescriptor(b.Read, [&] { ++bCalls; });
  ASSERT_EQ(write(a.Write, "x", 1), 1);
  ASSERT_EQ(write(b.Write, "x", 1), 1);
  sources.Wait({}, -1);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 0);
  // The timer started during the wait runs at once in this wait or the next.
  sources.Wait({}, 0);
  EXPECT_EQ(timerCalls, 1);
  EXPECT_TRUE(sources.Empty());
}

TEST(EventSourcesTest, AHungUpPipeIsReadyAndAClosedDescriptorIsDropped) {
  TPipe pipe;
  TEventSources sources;
  int calls = 0;
  sources.WatchDescriptor(pipe.Read, [&] { ++calls; });
  close(pipe.Write);
  pipe.Write = -1;
  sources.Wait({}, -1);
  EXPECT_EQ(calls, 1);

  // A descriptor closed under its watch would make every poll return at once: it is dropped.
  close(pipe.Read);
  pipe.Read = -1;
  sources.Wait({}, -1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(sources.WatchCount(), 0u);
}

}  // namespace
