// The heap view in the running application, with its real limit (shortened from a second to
// half a second here): it reads the figure at most once a period however many idle passes come,
// sends nothing to the terminal while its text stays, and keeps a timer of the event loop only
// while it is shown.
#include "app/desktop/heap_view.h"

#include <gtest/gtest.h>

#include "app/testing/keldor_app_tester.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"

namespace {

int Reads = 0;
int64_t Figure = 5000;

TEST(HeapViewTimerTest, ReadsAtMostOncePerPeriodAndDrawsOnlyChangedText) {
  TKeldorAppTester t;
  THeapView::ReadEveryMs = 500;
  THeapView::FreeMemory = [] {
    ++Reads;
    return Figure;
  };
  auto* view = static_cast<THeapView*>(TProgram::Application->FirstThat(
      [](TView* v) { return dynamic_cast<THeapView*>(v) != nullptr; }));
  ASSERT_NE(view, nullptr);
  // The timer wakes the sleeping loop, which reads and shows the new figure.
  Reads = 0;
  EXPECT_TRUE(t.App->RunUntil([] { return Reads > 0; }, 2000));
  EXPECT_EQ(t.Row(24).substr(70, 9), "     5000");
  // Idle passes right after it read nothing.
  for (int i = 0; i < 5; ++i) {
    t.Key(kbTab);
    t.Run();
  }
  EXPECT_EQ(Reads, 1);

  // A new figure that shows as the same text (whole megabytes) is read but not sent.
  Figure = int64_t{1} << 40;
  EXPECT_TRUE(t.App->RunUntil([] { return Reads > 1; }, 2000));
  EXPECT_EQ(t.Row(24).substr(70, 9), " 1048576M");
  int flushes = t.Terminal.FlushCount();
  Figure += 1;
  EXPECT_TRUE(t.App->RunUntil([] { return Reads > 2; }, 2000));
  EXPECT_EQ(t.Terminal.FlushCount(), flushes) << "an unchanged text was drawn again";

  // Hidden, it keeps no timer: the loop can sleep for good.
  std::size_t timers = t.App->EventSources().TimerCount();
  view->Hide();
  EXPECT_EQ(t.App->EventSources().TimerCount(), timers - 1);
  view->Show();
  EXPECT_EQ(t.App->EventSources().TimerCount(), timers);
}

}  // namespace
