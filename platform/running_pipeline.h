// A pipeline (program_pipeline.h) that runs beside its caller: every stage is started in one new
// process group, registered with the cleanup registry while it runs, so that a fatal signal
// takes the whole group down; each child also gets SIGKILL should Keldor die without cleaning
// up. Each started stage has a descriptor that turns readable when it ends (a pidfd), for the
// event loop to wait on; the ends are reaped without waiting. Stop sends SIGTERM to the group,
// Kill SIGKILL; the destructor kills and reaps whatever still runs, so no child outlives its
// pipeline.
#pragma once

#include <sys/types.h>

#include <memory>
#include <vector>

#include "platform/program_pipeline.h"

class TRunningPipeline {
 public:
  // Starts every stage. Null with ERROR set when the pipeline cannot run: E2BIG when it is
  // more than exec can pass, ENOENT for a stage without a program, else the errno of the first
  // start that failed (the stages started before it are then stopped and reaped), and
  // FAILEDSTAGE, when given, which stage that was.
  static std::unique_ptr<TRunningPipeline> Start(const TPipeline& pipeline, int& error,
                                                 std::size_t* failedStage = nullptr);
  ~TRunningPipeline();
  TRunningPipeline(const TRunningPipeline&) = delete;
  TRunningPipeline& operator=(const TRunningPipeline&) = delete;

  pid_t Group() const { return ProcessGroup; }
  std::size_t StageCount() const { return Stages.size(); }
  // Readable once stage I has ended (until it is reaped); -1 when the system gives none, and
  // then only Reap or a wait tells.
  int EndDescriptor(std::size_t i) const { return Stages[i].EndDescriptor; }

  // Reaps the stages that have ended, never waiting; true once every stage is reaped.
  bool Reap();
  bool Ended() const;
  // Waits up to TIMEOUTMS (negative: for good) for every stage to end, reaping them; true
  // when they all did.
  bool WaitFor(int timeoutMs);

  // SIGTERM, or SIGKILL, to the whole group (the stages and anything they started).
  void Stop();
  void Kill();
  // Stop, up to GRACEMS for the end, then Kill and reap.
  void StopAndReap(int graceMs);

  // How stage I ended, once reaped: its exit code, or -1 when a signal ended it.
  int ExitCode(std::size_t i) const { return Stages[i].ExitCode; }
  int TermSignal(std::size_t i) const { return Stages[i].Signal; }

 private:
  struct TStage {
    pid_t Pid = -1;
    int EndDescriptor = -1;
    bool Reaped = false;
    int ExitCode = -1;
    int Signal = 0;
  };
  TRunningPipeline() = default;
  void Record(TStage& stage, int status);
  void Forget();

  pid_t ProcessGroup = -1;
  bool Registered = false;
  std::vector<TStage> Stages;
};
