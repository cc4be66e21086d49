// Pipelines that run beside the caller: one process group that Stop, Kill and the destructor
// take down whole and reap, end descriptors that turn readable, standard error into a file, the
// stage's own environment entries, and a failed start that leaves nothing running.
#include "platform/running_pipeline.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_files.h"

namespace {

// True while a process of GROUP is alive; a zombie counts as gone (an orphan waits for the
// system's first process to reap it, which may take a while).
bool GroupAlive(pid_t group) {
  DIR* proc = opendir("/proc");
  bool alive = false;
  while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
      continue;
    }
    // The process may be gone between the listing and the read.
    std::FILE* stat = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
    if (stat == nullptr) {
      continue;
    }
    char buffer[512] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof(buffer) - 1, stat);
    std::fclose(stat);
    const std::string text(buffer, got);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    // After the name: state, parent, group.
    std::istringstream fields(text.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    pid_t its_group = 0;
    fields >> state >> parent >> its_group;
    alive = alive || (its_group == group && state != 'Z' && state != 'X');
  }
  if (proc != nullptr) {
    closedir(proc);
  }
  return alive;
}

bool GroupGoneSoon(pid_t group) {
  for (int i = 0; i < 100 && GroupAlive(group); ++i) {
    usleep(10000);
  }
  return !GroupAlive(group);
}

class RunningPipelineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }

  std::unique_ptr<TRunningPipeline> Start(const TPipeline& pipeline) {
    int error = -1;
    std::unique_ptr<TRunningPipeline> running = TRunningPipeline::Start(pipeline, error);
    EXPECT_EQ(error, 0);
    return running;
  }

  TScratchDirectory Scratch;
};

TPipeline SleepingPair(const char* first) {
  TPipeline pipeline;
  pipeline.Stages.push_back({{"/bin/sh", "-c", first}, "", "", ""});
  pipeline.Stages.push_back({{"/bin/cat"}, "", "/dev/null", ""});
  return pipeline;
}

TEST_F(RunningPipelineTest, StopEndsTheWholeGroupAndReapsIt) {
  // The shell's own child (sleep) is in the group too, and keeps the pipe to cat open.
  auto running = Start(SleepingPair("sleep 30; true"));
  ASSERT_NE(running, nullptr);
  const pid_t group = running->Group();
  EXPECT_GT(group, 0);
  EXPECT_FALSE(running->Reap());
  const auto started = std::chrono::steady_clock::now();
  running->Stop();
  EXPECT_TRUE(running->WaitFor(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(running->TermSignal(0), SIGTERM);
  // cat ends on SIGTERM or on the end of its input, whichever comes first.
  EXPECT_TRUE(running->TermSignal(1) == SIGTERM || running->ExitCode(1) == 0);
  // The sleep outlived neither.
  EXPECT_TRUE(GroupGoneSoon(group));
}

TEST_F(RunningPipelineTest, AStageThatIgnoresStopIsKilledAfterTheGrace) {
  auto running = Start(SleepingPair("trap '' TERM; while :; do sleep 1; done"));
  ASSERT_NE(running, nullptr);
  const pid_t group = running->Group();
  // Give the shell the time to set its trap.
  usleep(200 * 1000);
  running->StopAndReap(300);
  EXPECT_TRUE(running->Ended());
  EXPECT_EQ(running->TermSignal(0), SIGKILL);
  EXPECT_TRUE(GroupGoneSoon(group));
}

TEST_F(RunningPipelineTest, EndDescriptorsTurnReadableAndExitCodesAreKept) {
  TPipeline pipeline;
  pipeline.Stages.push_back({{"/bin/sh", "-c", "exit 2"}, "", "", ""});
  pipeline.Stages.push_back({{"/bin/sh", "-c", "cat >/dev/null; exit 5"}, "", "", ""});
  auto running = Start(pipeline);
  ASSERT_NE(running, nullptr);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_GE(running->EndDescriptor(i), 0);
    pollfd end{running->EndDescriptor(i), POLLIN, 0};
    EXPECT_EQ(poll(&end, 1, 5000), 1);
  }
  EXPECT_TRUE(running->Reap());
  EXPECT_EQ(running->ExitCode(0), 2);
  EXPECT_EQ(running->ExitCode(1), 5);
}

TEST_F(RunningPipelineTest, ErrorsGoToTheFileAndTheStageGetsItsEnvironment) {
  setenv("KELDOR_TEST_REPLACED", "old", 1);
  TPipeline pipeline;
  pipeline.Stages.push_back(
      {{"/bin/sh", "-c", "echo \"$KELDOR_TEST_REPLACED $KELDOR_TEST_NEW\" >&2; echo out"},
       "",
       "",
       "",
       {"KELDOR_TEST_REPLACED=new", "KELDOR_TEST_NEW=x"}});
  pipeline.Stages.push_back(
      {{"/bin/sh", "-c", "cat >/dev/null; echo \"second $KELDOR_TEST_NEW.\" >&2"}, "", "", ""});
  pipeline.ErrorFile = Scratch / "errors";
  pipeline.DiscardErrors = true;
  auto running = Start(pipeline);
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->WaitFor(5000));
  unsetenv("KELDOR_TEST_REPLACED");
  EXPECT_EQ(ReadTextFile(Scratch / "errors"), "new x\nsecond .\n");
}

TEST_F(RunningPipelineTest, AFailedStartLeavesNothingRunningAndNamesTheFirstFailedStage) {
  // The stages start side by side: whichever fails, the first of them is named.
  const std::string missing = Scratch / "no-such-program";
  const struct {
    std::vector<std::string> First;
    std::vector<std::string> Second;
    std::size_t Failed;
  } cases[] = {
      {{"/bin/sleep", "30"}, {missing}, 1},
      {{missing}, {"/bin/sleep", "30"}, 0},
      {{missing}, {missing}, 0},
  };
  for (const auto& c : cases) {
    TPipeline pipeline;
    pipeline.Stages.push_back({c.First, "", "", ""});
    pipeline.Stages.push_back({c.Second, "", "", ""});
    int error = 0;
    std::size_t failed = 99;
    EXPECT_EQ(TRunningPipeline::Start(pipeline, error, &failed), nullptr);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(failed, c.Failed) << c.First.front() << " | " << c.Second.front();
    // Every stage that started was reaped: no child of this process is left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

TEST_F(RunningPipelineTest, TheDestructorKillsWhatStillRuns) {
  auto running = Start(SleepingPair("trap '' TERM; sleep 30"));
  ASSERT_NE(running, nullptr);
  const pid_t group = running->Group();
  running.reset();
  EXPECT_TRUE(GroupGoneSoon(group));
}

}  // namespace
