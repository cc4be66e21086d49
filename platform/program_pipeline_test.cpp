// Pipelines started without a shell: arguments stay plain text, redirections and working
// directories apply per stage, failed starts come back as their errno, children are reaped.
#include "platform/program_pipeline.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <sstream>

#include <cerrno>

#include "platform/running_pipeline.h"
#include "platform/testing/test_files.h"

namespace {

// Starts PIPELINE and waits for all of it, as a caller that needs its end does; the start's
// error code.
int RunToEnd(const TPipeline& pipeline) {
  int error = 0;
  std::unique_ptr<TRunningPipeline> running = TRunningPipeline::Start(pipeline, error);
  if (running != nullptr) {
    running->WaitFor(-1);
  }
  return error;
}

class ProgramPipelineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every child of a run has been waited for.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
  TScratchDirectory Scratch;
};

TEST_F(ProgramPipelineTest, ShellCharactersArePlainArguments) {
  TPipeline pipeline;
  pipeline.Stages.push_back(
      {{"/usr/bin/printf", "%s\\n", "a>b", "|", "c", "$HOME", "*"}, "", "", ""});
  pipeline.Stages.push_back({{"/bin/cat"}, "", Scratch / "out", ""});
  {
    TScopedCurrentDirectory inside(Scratch.Path());
    EXPECT_EQ(RunToEnd(pipeline), 0);
  }
  EXPECT_EQ(ReadTextFile(Scratch / "out"), "a>b\n|\nc\n$HOME\n*\n");
  EXPECT_FALSE(PathExists(Scratch / "b"));
}

// What the caller ignores or catches stays its own: a started program begins with every standard
// signal at its default (the low 31 bits, signals 1-31, of SigIgn and SigCgt in its status are
// clear; the C library keeps the real-time signals above for itself, and a test runner may hand
// those down ignored).
TEST_F(ProgramPipelineTest, ChildrenStartWithDefaultSignals) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved_pipe {};
  struct sigaction saved_stop {};
  sigaction(SIGPIPE, &ignore, &saved_pipe);
  sigaction(SIGTSTP, &ignore, &saved_stop);
  TPipeline pipeline;
  // cat reports its own status; grep (which catches SIGSEGV itself) only picks the lines.
  pipeline.Stages.push_back({{"/bin/cat", "/proc/self/status"}, "", "", ""});
  pipeline.Stages.push_back({{"/bin/grep", "-E", "^Sig(Ign|Cgt)"}, "", Scratch / "out", ""});
  EXPECT_EQ(RunToEnd(pipeline), 0);
  sigaction(SIGPIPE, &saved_pipe, nullptr);
  sigaction(SIGTSTP, &saved_stop, nullptr);
  std::istringstream status(ReadTextFile(Scratch / "out"));
  std::string name;
  std::string mask;
  int lines = 0;
  while (status >> name >> mask) {
    ++lines;
    EXPECT_EQ(std::stoull(mask, nullptr, 16) & 0x7FFFFFFFULL, 0ULL) << name << " " << mask;
  }
  EXPECT_EQ(lines, 2);
}

TEST_F(ProgramPipelineTest, RedirectionsAndNul) {
  WriteTextFile(Scratch / "in", "one line\r\n");
  TScopedCurrentDirectory inside(Scratch.Path());
  TPipeline copy;
  copy.Stages.push_back({{"/bin/cat"}, "in", "out", ""});
  EXPECT_EQ(RunToEnd(copy), 0);
  EXPECT_EQ(ReadTextFile(Scratch / "out"), "one line\r\n");

  TPipeline discard;
  discard.Stages.push_back({{"/bin/cat"}, "in", "NUL", ""});
  EXPECT_EQ(RunToEnd(discard), 0);
  EXPECT_FALSE(PathExists(Scratch / "NUL"));
  EXPECT_EQ(RedirectionTarget("nul"), "/dev/null");
  EXPECT_EQ(RedirectionTarget("null"), "null");
}

TEST_F(ProgramPipelineTest, StandardInputIsEmptyUnlessRedirected) {
  TPipeline pipeline;
  pipeline.Stages.push_back({{"/bin/cat"}, "", Scratch / "out", ""});
  EXPECT_EQ(RunToEnd(pipeline), 0);
  EXPECT_EQ(ReadTextFile(Scratch / "out"), "");
}

TEST_F(ProgramPipelineTest, WorkingDirectoryPerStageWithPathsOfTheCaller) {
  mkdir((Scratch / "work").c_str(), 0700);
  WriteTextFile(Scratch / "where", "#!/bin/sh\npwd\n", true);
  char* real = realpath(Scratch.Path().c_str(), nullptr);
  const std::string root(real);
  free(real);
  TScopedCurrentDirectory inside(Scratch.Path());
  TPipeline pipeline;
  // Program and output name are the caller's relative paths; only the run happens in "work".
  pipeline.Stages.push_back({{"where"}, "", "", ""});
  pipeline.Stages.push_back({{"/bin/sh", "-c", "cat; pwd"}, "", "out", root + "/work"});
  EXPECT_EQ(RunToEnd(pipeline), 0);
  EXPECT_EQ(ReadTextFile(Scratch / "out"), root + "\n" + root + "/work\n");
}

TEST_F(ProgramPipelineTest, FailedStartsReportTheirErrno) {
  WriteTextFile(Scratch / "plain", "not a program");
  struct TFailureCase {
    TPipeline Pipeline;
    int Error;
  };
  TFailureCase cases[] = {
      {{{{{Scratch / "missing"}, "", "", ""}}}, ENOENT},
      {{{{{Scratch / "plain"}, "", "", ""}}}, EACCES},
      {{{{{"/bin/cat"}, Scratch / "no-input", "", ""}}}, ENOENT},
      {{{{{"/bin/cat"}, "", Scratch / "no-dir/out", ""}}}, ENOENT},
      {{{{{"/bin/true"}, "", "", Scratch / "no-dir"}}}, ENOENT},
      {{{{{"/usr/bin/yes"}, "", "", ""}, {{Scratch / "missing"}, "", "", ""}}}, ENOENT},
      {{{{{""}, "", "", ""}}}, ENOENT},
      {{}, ENOENT},
  };
  for (const TFailureCase& test : cases) {
    EXPECT_EQ(RunToEnd(test.Pipeline), test.Error);
  }
  EXPECT_EQ(ENOENT, 2);
}

TEST_F(ProgramPipelineTest, DiscardedErrorsAndOutputNeverReachTheCaller) {
  const int saved_error = dup(STDERR_FILENO);
  const int saved_output = dup(STDOUT_FILENO);
  const int capture = open((Scratch / "captured").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(capture, STDERR_FILENO);
  dup2(capture, STDOUT_FILENO);
  TPipeline pipeline;
  pipeline.Stages.push_back({{"/bin/sh", "-c", "echo to-error >&2; echo to-output"}, "", "", ""});
  pipeline.DiscardErrors = true;
  pipeline.DiscardOutput = true;
  const int quiet = RunToEnd(pipeline);
  pipeline.DiscardErrors = false;
  pipeline.DiscardOutput = false;
  const int loud = RunToEnd(pipeline);
  dup2(saved_error, STDERR_FILENO);
  dup2(saved_output, STDOUT_FILENO);
  close(saved_error);
  close(saved_output);
  close(capture);
  EXPECT_EQ(quiet, 0);
  EXPECT_EQ(loud, 0);
  EXPECT_EQ(ReadTextFile(Scratch / "captured"), "to-error\nto-output\n");
}

TEST_F(ProgramPipelineTest, ArgumentsBeyondWhatExecTakesAreRefusedWhole) {
  TPipeline pipeline;
  pipeline.Stages.push_back({{"/bin/true", std::string(200000, 'x')}, "", "", ""});
  EXPECT_FALSE(PipelineFits(pipeline));
  EXPECT_EQ(RunToEnd(pipeline), E2BIG);
  pipeline.Stages.front().Arguments.back() = std::string(100000, 'x');
  EXPECT_TRUE(PipelineFits(pipeline));
  EXPECT_EQ(RunToEnd(pipeline), 0);
}

// Descriptors the caller holds without close-on-exec (as a library might leave them) stay
// behind: each stage of a pipeline has exactly standard input, output and error, and SIGKILL
// as its parent-death signal.
TEST_F(ProgramPipelineTest, ChildrenGetOnlyTheStandardDescriptors) {
  int leaked_pipe[2];
  ASSERT_EQ(pipe(leaked_pipe), 0);
  const int leaked_file = open("/dev/null", O_RDONLY);
  const int leaked_copy = dup(STDOUT_FILENO);
  ASSERT_GE(leaked_file, 0);
  ASSERT_GE(leaked_copy, 0);
  TPipeline pipeline;
  pipeline.Stages.push_back({{KELDOR_LIST_DESCRIPTORS}, "", "", ""});
  pipeline.Stages.push_back({{KELDOR_LIST_DESCRIPTORS, "copy"}, "", Scratch / "out", ""});
  EXPECT_EQ(RunToEnd(pipeline), 0);
  for (int descriptor : {leaked_pipe[0], leaked_pipe[1], leaked_file, leaked_copy}) {
    close(descriptor);
  }
  EXPECT_EQ(ReadTextFile(Scratch / "out"),
            "fds 0 1 2 pdeathsig 9\n"
            "fds 0 1 2 pdeathsig 9\n");
}

bool ProcessGone(pid_t pid) {
  if (kill(pid, 0) != 0) {
    return errno == ESRCH;
  }
  // A zombie not yet reaped by its new parent is gone all the same.
  const std::string stat = ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close_paren = stat.rfind(')');
  return close_paren != std::string::npos && stat.compare(close_paren, 3, ") Z") == 0;
}

// A child outlives no parent, however the parent ends: SIGKILL leaves no handler to clean up.
TEST_F(ProgramPipelineTest, ChildrenDieWithTheirParent) {
  const std::string out = Scratch / "out";
  const pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    TPipeline pipeline;
    pipeline.Stages.push_back({{KELDOR_LIST_DESCRIPTORS, "hold"}, "", out, ""});
    RunToEnd(pipeline);
    _exit(0);
  }
  pid_t held = 0;
  for (int i = 0; i < 500 && held == 0; ++i) {
    const std::string text = ReadTextFile(out);
    const std::size_t at = text.find("pid ");
    if (at != std::string::npos && text.back() == '\n') {
      held = std::stoi(text.substr(at + 4));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_GT(held, 0);
  kill(parent, SIGKILL);
  ASSERT_EQ(waitpid(parent, nullptr, 0), parent);
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = ProcessGone(held);
    if (!gone) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_TRUE(gone);
  if (!gone) {
    kill(held, SIGKILL);
  }
}

}  // namespace
