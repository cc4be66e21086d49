// fork and exec behind TRunningPipeline; see running_pipeline.h. Everything a child needs is
// prepared before fork, and signals are blocked across fork so that no handler of Keldor's runs
// in a child. Each child reports a failed redirection, chdir or exec through a close-on-exec
// pipe as its errno, so a failed start is told from a program that ran. Every stage is forked
// before any report is read, so the stages start side by side rather than each after the
// exec of the one before. The first child leads the new process group; the parent sets each
// child's group too, so the group is whole before the start reports are read.
#include "platform/running_pipeline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/child_signals.h"
#include "platform/cleanup_registry.h"
#include "platform/file_entry.h"

namespace {

struct TPreparedStage {
  std::string Program;
  std::vector<std::string> Arguments;
  std::vector<char*> Vector;
  std::vector<std::string> Environment;
  std::vector<char*> EnvironmentVector;
  std::string Input;
  std::string Output;
  std::string Directory;
};

std::string AgainstCurrentDirectory(const std::string& path, const std::string& current) {
  if (path.empty() || path.front() == '/' || current.empty()) {
    return path;
  }
  return current + "/" + path;
}

TPreparedStage Prepare(const TProgramStage& stage, const std::string& current) {
  TPreparedStage prepared;
  prepared.Arguments = stage.Arguments;
  prepared.Environment = StageEnvironment(stage);
  prepared.Program = AgainstCurrentDirectory(stage.Arguments.front(), current);
  if (!stage.InputFile.empty()) {
    prepared.Input = AgainstCurrentDirectory(RedirectionTarget(stage.InputFile), current);
  }
  if (!stage.OutputFile.empty()) {
    prepared.Output = AgainstCurrentDirectory(RedirectionTarget(stage.OutputFile), current);
  }
  prepared.Directory = stage.WorkingDirectory;
  return prepared;
}

void CloseIfOpen(int& descriptor) {
  if (descriptor >= 0) {
    close(descriptor);
    descriptor = -1;
  }
}

struct TChildSetup {
  bool DiscardErrors = false;
  bool DiscardOutput = false;
  const char* ErrorFile = nullptr;
  pid_t Group = 0;
  pid_t Parent = 0;
};

// Only async-signal-safe calls from here to exec.
[[noreturn]] void RunChild(const TPreparedStage& stage, int input, int output, int report,
                           const TChildSetup& setup, const sigset_t& old_mask) {
  setpgid(0, setup.Group);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  ResetSignalsInChild(old_mask);
  auto fail = [report]() {
    int error = errno;
    ssize_t written = write(report, &error, sizeof(error));
    (void)written;
    _exit(127);
  };
  // Keldor ended between fork and the death signal's setting: nobody is left to stop this one.
  if (getppid() != setup.Parent) {
    _exit(127);
  }
  if (!stage.Input.empty()) {
    input = open(stage.Input.c_str(), O_RDONLY | O_CLOEXEC);
  } else if (input < 0) {
    input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  if (input < 0 || dup2(input, STDIN_FILENO) < 0) {
    fail();
  }
  if (!stage.Output.empty()) {
    output = open(stage.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output < 0) {
      fail();
    }
  } else if (output < 0 && setup.DiscardOutput) {
    output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output < 0) {
      fail();
    }
  }
  if (output >= 0 && dup2(output, STDOUT_FILENO) < 0) {
    fail();
  }
  if (setup.ErrorFile != nullptr) {
    int errors =
        open(setup.ErrorFile, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) {
      fail();
    }
  } else if (setup.DiscardErrors) {
    int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_device < 0 || dup2(null_device, STDERR_FILENO) < 0) {
      fail();
    }
  }
  if (!stage.Directory.empty() && chdir(stage.Directory.c_str()) != 0) {
    fail();
  }
  // Only 0, 1 and 2 go along, whatever a library opened without close-on-exec.
  CloseExtraDescriptorsOnExec();
  execve(stage.Program.c_str(), stage.Vector.data(), stage.EnvironmentVector.data());
  fail();
  _exit(127);
}

// Waits for the child's report: 0 when its exec succeeded, else the errno it sent.
int ReadStartReport(int report) {
  int error = 0;
  for (;;) {
    ssize_t got = read(report, &error, sizeof(error));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return got == static_cast<ssize_t>(sizeof(error)) ? error : 0;
  }
}

int OpenEndDescriptor(pid_t pid) {
#if defined(SYS_pidfd_open)
  // A pidfd is close-on-exec from the start.
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  static_cast<void>(pid);
  return -1;
#endif
}

}  // namespace

std::unique_ptr<TRunningPipeline> TRunningPipeline::Start(const TPipeline& pipeline, int& error,
                                                          std::size_t* failedStage) {
  error = 0;
  std::size_t failed_stage = 0;
  if (pipeline.Stages.empty()) {
    error = ENOENT;
    return nullptr;
  }
  for (const TProgramStage& stage : pipeline.Stages) {
    if (stage.Arguments.empty() || stage.Arguments.front().empty()) {
      error = ENOENT;
      if (failedStage != nullptr) {
        *failedStage = static_cast<std::size_t>(&stage - pipeline.Stages.data());
      }
      return nullptr;
    }
  }
  if (!PipelineFits(pipeline)) {
    error = E2BIG;
    return nullptr;
  }
  const std::string current = CurrentDirectory();
  std::vector<TPreparedStage> stages;
  for (const TProgramStage& stage : pipeline.Stages) {
    stages.push_back(Prepare(stage, current));
  }
  // The pointer vectors are made once every stage has its final place.
  for (TPreparedStage& stage : stages) {
    for (std::string& argument : stage.Arguments) {
      stage.Vector.push_back(argument.data());
    }
    stage.Vector.push_back(nullptr);
    for (std::string& entry : stage.Environment) {
      stage.EnvironmentVector.push_back(entry.data());
    }
    stage.EnvironmentVector.push_back(nullptr);
  }
  const std::string error_file = pipeline.ErrorFile.empty()
                                     ? std::string()
                                     : AgainstCurrentDirectory(pipeline.ErrorFile, current);
  TChildSetup setup;
  setup.DiscardErrors = pipeline.DiscardErrors;
  setup.DiscardOutput = pipeline.DiscardOutput;
  setup.ErrorFile = error_file.empty() ? nullptr : error_file.c_str();
  setup.Parent = getpid();

  std::unique_ptr<TRunningPipeline> running(new TRunningPipeline);
  sigset_t all_signals;
  sigset_t old_mask;
  sigfillset(&all_signals);
  int previous_read = -1;
  // The read ends of the stages' start reports, in stage order.
  std::vector<int> reports;
  for (std::size_t i = 0; i < stages.size() && error == 0; ++i) {
    failed_stage = i;
    int next[2] = {-1, -1};
    const bool last = i + 1 == stages.size();
    if (!last && pipe2(next, O_CLOEXEC) != 0) {
      error = errno;
      break;
    }
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) {
      error = errno;
      CloseIfOpen(next[0]);
      CloseIfOpen(next[1]);
      break;
    }
    setup.Group = running->ProcessGroup > 0 ? running->ProcessGroup : 0;
    sigprocmask(SIG_SETMASK, &all_signals, &old_mask);
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      if (next[0] >= 0) {
        close(next[0]);
      }
      RunChild(stages[i], previous_read, next[1], report[1], setup, old_mask);
    }
    const int fork_error = errno;
    if (child > 0) {
      // Set here as well, so the group exists whichever of the two runs first.
      setpgid(child, setup.Group == 0 ? child : setup.Group);
      if (running->ProcessGroup < 0) {
        running->ProcessGroup = child;
        running->Registered = RegisterChildGroup(child);
      }
    }
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    close(report[1]);
    CloseIfOpen(previous_read);
    CloseIfOpen(next[1]);
    previous_read = next[0];
    if (child < 0) {
      error = fork_error;
      close(report[0]);
      break;
    }
    TStage stage;
    stage.Pid = child;
    stage.EndDescriptor = OpenEndDescriptor(child);
    running->Stages.push_back(stage);
    reports.push_back(report[0]);
  }
  CloseIfOpen(previous_read);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const int report_error = ReadStartReport(reports[i]);
    close(reports[i]);
    // The first stage that failed is the one named, whether its exec or a later fork failed.
    if (report_error != 0 && (error == 0 || i < failed_stage)) {
      error = report_error;
      failed_stage = i;
    }
  }
  if (error != 0) {
    if (failedStage != nullptr) {
      *failedStage = failed_stage;
    }
    // The stages that did start see the end of their pipe; they are reaped here.
    running->StopAndReap(1000);
    return nullptr;
  }
  return running;
}

TRunningPipeline::~TRunningPipeline() {
  if (!Ended()) {
    Kill();
    WaitFor(-1);
  }
  Forget();
}

void TRunningPipeline::Record(TStage& stage, int status) {
  stage.Reaped = true;
  if (WIFEXITED(status)) {
    stage.ExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    stage.Signal = WTERMSIG(status);
  }
  CloseIfOpen(stage.EndDescriptor);
}

void TRunningPipeline::Forget() {
  for (TStage& stage : Stages) {
    CloseIfOpen(stage.EndDescriptor);
  }
  if (Registered && Ended()) {
    UnregisterChildGroup(ProcessGroup);
    Registered = false;
  }
}

bool TRunningPipeline::Reap() {
  for (TStage& stage : Stages) {
    if (stage.Reaped) {
      continue;
    }
    int status = 0;
    pid_t got = 0;
    do {
      got = waitpid(stage.Pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == stage.Pid) {
      Record(stage, status);
    } else if (got < 0) {
      // Not a child any more (reaped elsewhere): nothing is left to wait for.
      stage.Reaped = true;
      CloseIfOpen(stage.EndDescriptor);
    }
  }
  const bool ended = Ended();
  if (ended) {
    Forget();
  }
  return ended;
}

bool TRunningPipeline::Ended() const {
  for (const TStage& stage : Stages) {
    if (!stage.Reaped) {
      return false;
    }
  }
  return true;
}

bool TRunningPipeline::WaitFor(int timeoutMs) {
  using TClock = std::chrono::steady_clock;
  const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
  while (!Reap()) {
    std::vector<pollfd> ends;
    bool all_have_descriptors = true;
    for (const TStage& stage : Stages) {
      if (!stage.Reaped) {
        if (stage.EndDescriptor >= 0) {
          ends.push_back({stage.EndDescriptor, POLLIN, 0});
        } else {
          all_have_descriptors = false;
        }
      }
    }
    int wait_ms = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
      if (left.count() <= 0) {
        return false;
      }
      wait_ms = static_cast<int>(left.count());
    }
    if (!all_have_descriptors) {
      // Without pidfds the ends are looked for every few milliseconds.
      wait_ms = wait_ms < 0 ? 5 : std::min(wait_ms, 5);
    }
    poll(ends.data(), ends.size(), wait_ms);
  }
  return true;
}

void TRunningPipeline::Stop() {
  if (ProcessGroup > 0 && !Ended()) {
    kill(-ProcessGroup, SIGTERM);
  }
}

void TRunningPipeline::Kill() {
  if (ProcessGroup > 0 && !Ended()) {
    kill(-ProcessGroup, SIGKILL);
  }
}

void TRunningPipeline::StopAndReap(int graceMs) {
  Stop();
  if (!WaitFor(graceMs)) {
    Kill();
    WaitFor(-1);
  }
}
