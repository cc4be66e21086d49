// fork and exec behind StartPipeline; see program_pipeline.h. Each child reports a failed
// redirection, chdir or exec through a close-on-exec pipe as its errno, so the parent tells a
// failed start from a program that ran. Everything a child needs is prepared before fork, and
// signals are blocked across fork so that no handler of Keldor's runs in a child. A child dies
// with keldor (parent-death signal) and takes only its three standard descriptors along.
#include "platform/program_pipeline.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstring>

#include "platform/child_signals.h"
#include "platform/file_entry.h"

extern char** environ;

namespace {

// Linux refuses any single argument longer than 32 pages.
constexpr std::size_t kArgumentLimit = 32 * 4096;

struct TPreparedStage {
  std::string Program;
  std::vector<std::string> Arguments;
  std::vector<char*> Vector;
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

// Only async-signal-safe calls from here to exec.
[[noreturn]] void RunChild(const TPreparedStage& stage, int input, int output, int report,
                           bool discard_errors, bool discard_output, const sigset_t& old_mask,
                           pid_t parent) {
  ResetSignalsInChild(old_mask);
  TieChildToParent(parent);

  auto fail = [report]() {
    int error = errno;
    ssize_t written = write(report, &error, sizeof(error));
    (void)written;
    _exit(127);
  };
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
  } else if (output < 0 && discard_output) {
    output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output < 0) {
      fail();
    }
  }
  if (output >= 0 && dup2(output, STDOUT_FILENO) < 0) {
    fail();
  }
  if (discard_errors) {
    int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_device < 0 || dup2(null_device, STDERR_FILENO) < 0) {
      fail();
    }
  }
  if (!stage.Directory.empty() && chdir(stage.Directory.c_str()) != 0) {
    fail();
  }
  CloseExtraDescriptorsOnExec();
  execve(stage.Program.c_str(), stage.Vector.data(), environ);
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

void Reap(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string RedirectionTarget(const std::string& name) {
  return strcasecmp(name.c_str(), "nul") == 0 ? std::string("/dev/null") : name;
}

bool PipelineFits(const TPipeline& pipeline) {
  const long limit = sysconf(_SC_ARG_MAX);
  std::size_t environment = 0;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment += std::strlen(*entry) + 1 + sizeof(char*);
  }
  for (const TProgramStage& stage : pipeline.Stages) {
    std::size_t total = environment + sizeof(char*) * 2;
    for (const std::string& argument : stage.Arguments) {
      if (argument.size() + 1 > kArgumentLimit) {
        return false;
      }
      total += argument.size() + 1 + sizeof(char*);
    }
    if (limit > 0 && total > static_cast<std::size_t>(limit)) {
      return false;
    }
  }
  return true;
}

int StartPipeline(const TPipeline& pipeline) {
  if (pipeline.Stages.empty()) {
    return ENOENT;
  }
  for (const TProgramStage& stage : pipeline.Stages) {
    if (stage.Arguments.empty() || stage.Arguments.front().empty()) {
      return ENOENT;
    }
  }
  if (!PipelineFits(pipeline)) {
    return E2BIG;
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
  }

  sigset_t all_signals;
  sigset_t old_mask;
  sigfillset(&all_signals);

  const pid_t parent = getpid();
  std::vector<pid_t> children;
  int result = 0;
  int previous_read = -1;
  for (std::size_t i = 0; i < stages.size() && result == 0; ++i) {
    int next[2] = {-1, -1};
    const bool last = i + 1 == stages.size();
    if (!last && pipe2(next, O_CLOEXEC) != 0) {
      result = errno;
      break;
    }
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) {
      result = errno;
      CloseIfOpen(next[0]);
      CloseIfOpen(next[1]);
      break;
    }
    sigprocmask(SIG_SETMASK, &all_signals, &old_mask);
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      if (next[0] >= 0) {
        close(next[0]);
      }
      RunChild(stages[i], previous_read, next[1], report[1], pipeline.DiscardErrors,
               pipeline.DiscardOutput, old_mask, parent);
    }
    const int fork_error = errno;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    close(report[1]);
    CloseIfOpen(previous_read);
    CloseIfOpen(next[1]);
    previous_read = next[0];
    if (child < 0) {
      result = fork_error;
      close(report[0]);
      break;
    }
    children.push_back(child);
    result = ReadStartReport(report[0]);
    close(report[0]);
  }
  CloseIfOpen(previous_read);
  for (pid_t child : children) {
    Reap(child);
  }
  return result;
}
