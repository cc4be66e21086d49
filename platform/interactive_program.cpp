// fork and exec of an interactive child, with the caller's SIGINT and SIGQUIT ignored and
// SIGCHLD blocked until the child is reaped. The child reports a failed exec through a
// close-on-exec pipe, so a missing interpreter is told apart from one that ran and failed.
#include "platform/interactive_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/child_signals.h"
#include "platform/program_path.h"

extern char** environ;

namespace {

// Restores the caller's handlers for SIGINT and SIGQUIT and its signal mask when it goes.
class TSignalShield {
 public:
  TSignalShield() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &SavedInterrupt);
    sigaction(SIGQUIT, &ignore, &SavedQuit);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGCHLD);
    sigprocmask(SIG_BLOCK, &block, &SavedMask);
  }
  ~TSignalShield() {
    sigaction(SIGINT, &SavedInterrupt, nullptr);
    sigaction(SIGQUIT, &SavedQuit, nullptr);
    sigprocmask(SIG_SETMASK, &SavedMask, nullptr);
  }
  TSignalShield(const TSignalShield&) = delete;
  TSignalShield& operator=(const TSignalShield&) = delete;

  const sigset_t& Mask() const { return SavedMask; }

 private:
  struct sigaction SavedInterrupt {};
  struct sigaction SavedQuit {};
  sigset_t SavedMask{};
};

// An interactive shell with job control takes the terminal for its own process group and may
// not give it back when it dies; the caller would then be stopped by its first write.
void ReclaimTerminal() {
  if (isatty(STDIN_FILENO) == 0 || tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    return;
  }
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &saved);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  sigaction(SIGTTOU, &saved, nullptr);
}

}  // namespace

std::string InteractiveShellPath() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "/bin/sh";
}

int RunInteractiveProgram(const std::string& program) {
  return RunInteractiveCommand({program}, "");
}

int RunInteractiveCommand(const std::vector<std::string>& argument_list,
                          const std::string& directory) {
  if (argument_list.empty()) {
    return EINVAL;
  }
  const char* path_variable = std::getenv("PATH");
  // A bare name is looked for along PATH, as a shell would find it.
  const std::string path =
      ResolveAlongPath(argument_list[0], path_variable == nullptr ? "" : path_variable);
  if (path.empty()) {
    return ENOENT;
  }
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return errno;
  }
  std::vector<char*> arguments;
  for (const std::string& argument : argument_list) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  TSignalShield shield;
  // No handler of keldor's may run in the child before it execs.
  sigset_t all_signals;
  sigset_t shielded;
  sigfillset(&all_signals);
  sigprocmask(SIG_SETMASK, &all_signals, &shielded);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    sigprocmask(SIG_SETMASK, &shielded, nullptr);
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    ResetSignalsInChild(shield.Mask());
    CloseExtraDescriptorsOnExec();
    if (directory.empty() || chdir(directory.c_str()) == 0) {
      execve(path.c_str(), arguments.data(), environ);
    }
    const int error = errno;
    ssize_t written = write(report[1], &error, sizeof(error));
    (void)written;
    _exit(127);
  }
  sigprocmask(SIG_SETMASK, &shielded, nullptr);
  close(report[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof(error))) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof(error))) {
    error = 0;
  }
  close(report[0]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  ReclaimTerminal();
  return error;
}
