// The program's event loop with other sources: a pipe's data and a timer run their callbacks
// between events (and may change views), a loop with nothing to do sleeps instead of going idle
// again and again, and a terminal that hangs up ends every loop, also a modal one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "framework/app/program.h"
#include "framework/app/testing/app_tester.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/dialog.h"
#include "framework/views/desktop.h"
#include "framework/views/window.h"

namespace {

class TCountingApp : public TApplication {
 public:
  using TApplication::TApplication;
  void Idle() override {
    ++Idles;
    TApplication::Idle();
  }
  int Idles = 0;
};

TEST(ProgramSourcesTest, PipeDataAndTimersRunCallbacksThatChangeTheScreen) {
  TAppTester t;
  TCountingApp& app = t.Start<TCountingApp>();
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  std::string got;
  TSourceHandle watch = app.WatchDescriptor(fds[0], [&] {
    char buffer[16];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    got.append(buffer, static_cast<std::size_t>(n));
    TProgram::DeskTop->Insert(new TWindow(TRect(5, 3, 45, 10), "from pipe", 1));
  });
  // The writer is a timer of the same loop, so the data arrives while the loop waits.
  app.StartTimer(40, [&] { ASSERT_EQ(write(fds[1], "from pipe", 9), 9); });
  int idlesBefore = app.Idles;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(app.RunUntil([&] { return !got.empty(); }, 2000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(35));
  EXPECT_EQ(got, "from pipe");
  EXPECT_NE(t.Row(4).find("from pipe"), std::string::npos) << t.Screen();
  // Idle ran after the timer and after the pipe, not while the loop slept.
  EXPECT_LE(app.Idles - idlesBefore, 3);

  app.UnwatchDescriptor(watch);
  close(fds[0]);
  close(fds[1]);
}

TEST(ProgramSourcesTest, NothingToDoSleepsUntilTheTimeout) {
  TAppTester t;
  TCountingApp& app = t.Start<TCountingApp>();
  t.Run();
  int idlesBefore = app.Idles;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(app.RunUntil([] { return false; }, 150));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(145));
  EXPECT_LE(app.Idles - idlesBefore, 2) << "the loop went idle again without anything happening";
  // Keys still come through in the same loop.
  t.Key(kbAltX);
  EXPECT_FALSE(app.RunUntil([] { return false; }, 1000));
  EXPECT_EQ(app.EndState, cmQuit);
}

TEST(ProgramSourcesTest, ATerminalThatHangsUpEndsRunFromInsideAModalDialog) {
  TAppTester t;
  TProgram& app = t.App();
  app.StartTimer(0, [&] {
    // A modal dialog waits for input that never comes: the terminal hangs up under it.
    t.Terminal.PushGone();
    auto* dialog = new TDialog(TRect(10, 5, 40, 12), "Waiting");
    TProgram::Application->ExecuteDialog(dialog, nullptr);
    ADD_FAILURE() << "the modal loop went on after the terminal was gone";
  });
  app.Run();
  EXPECT_TRUE(app.TerminalGone());
  EXPECT_EQ(app.EndState, cmQuit);
  // Run again returns at once; the tree (the dialog included) goes with the program.
  app.Run();
  t.Program.reset();
}

}  // namespace
