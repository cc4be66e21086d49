// The child's side of starting a program; see child_signals.h.
#include "platform/child_signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef CLOSE_RANGE_CLOEXEC
// Prepares a forked child for exec by resetting its signals and marking its inherited descriptors.
// Neither function allocates or locks, since both run between fork and exec.
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

void ResetSignalsInChild(const sigset_t& mask) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number != SIGKILL && signal_number != SIGSTOP) {
      sigaction(signal_number, &fallback, nullptr);
    }
  }
  // The mask comes last: a signal that became pending while blocked is delivered here, and must
  // meet the default disposition, not an inherited handler.
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void CloseExtraDescriptorsOnExec() {
#ifdef SYS_close_range
  // Marking instead of closing keeps the descriptors usable until exec succeeds.
  if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
    return;
  }
#endif
  // Kernels before 5.11: every possible descriptor up to the limit.
  rlimit limit{};
  rlim_t highest = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    highest = limit.rlim_cur;
  }
  for (rlim_t fd = 3; fd < highest && fd < 65536; ++fd) {
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) {
      fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    }
  }
}
