// StartGrep and the wait for its end; see grep_start.h.
#include "app/grep_run/grep_start.h"

#include <cerrno>
#include <cstdio>

namespace {

// How long a stopped run has between SIGTERM and SIGKILL.
constexpr int kStopGraceMs = 1000;

}  // namespace

std::unique_ptr<TRunningPipeline> StartGrep(const TPipeline& command, int& error,
                                            std::size_t* failedStage) {
  std::fflush(stdout);
  std::fflush(stderr);
  return TRunningPipeline::Start(command, error, failedStage);
}

int RunGrepToEnd(const TPipeline& command, int limitMs, int* firstExit) {
  if (firstExit != nullptr) {
    *firstExit = -1;
  }
  int error = 0;
  std::unique_ptr<TRunningPipeline> running = StartGrep(command, error);
  if (running == nullptr) {
    return error;
  }
  if (!running->WaitFor(limitMs)) {
    running->StopAndReap(kStopGraceMs);
    return ETIMEDOUT;
  }
  if (firstExit != nullptr) {
    *firstExit = running->ExitCode(0);
  }
  return 0;
}
