// The one starter: keldor's own buffered output comes before the children's, a failed start
// passes its errno on, and a run past its time is stopped and reaped.
#include "app/grep_run/grep_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "platform/testing/test_files.h"

namespace {

// Each case runs real programs through RunGrepToEnd or StartGrep and judges the starter by what
// they leave behind: captured output, an errno value, a stage index or the process table. The
// first case points descriptor 1 at a scratch file and must put the saved one back before its
// checks report.
TEST(GrepStartTest, OwnBufferedOutputComesFirst) {
  TScratchDirectory scratch;
  const int saved = dup(STDOUT_FILENO);
  std::fflush(stdout);
  const int capture = open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(capture, STDOUT_FILENO);
  // Without a newline or flush this text still sits in stdio's buffer when the run starts, so the
  // starter has to write it out before echo writes.
  std::fputs("parent ", stdout);
  TPipeline command;
  command.Stages.push_back({{"/bin/echo", "child"}, "", "", ""});
  const int result = RunGrepToEnd(command);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(capture);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadTextFile(scratch / "out"), "parent child\n");
}

TEST(GrepStartTest, FailedStartGivesItsErrnoAndStage) {
  TScratchDirectory scratch;
  TPipeline missing;
  missing.Stages.push_back({{scratch / "nothing"}, "", "", ""});
  EXPECT_EQ(RunGrepToEnd(missing), ENOENT);

  TPipeline second;
  second.Stages.push_back({{"/bin/echo", "x"}, "", "", ""});
  second.Stages.push_back({{scratch / "nothing"}, "", "", ""});
  second.DiscardErrors = true;
  int error = 0;
  std::size_t stage = 0;
  EXPECT_EQ(StartGrep(second, error, &stage), nullptr);
  EXPECT_EQ(error, ENOENT);
  // Stages count from zero: echo is 0, the missing program 1.
  EXPECT_EQ(stage, 1u);
}

TEST(GrepStartTest, RunPastItsLimitIsStoppedAndReaped) {
  TPipeline endless;
  endless.Stages.push_back({{"/bin/sleep", "30"}, "", "", ""});
  EXPECT_EQ(RunGrepToEnd(endless, 50), ETIMEDOUT);
  // A child still running would give 0 and an unreaped one its process id; only -1 with ECHILD
  // proves that none is left.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
