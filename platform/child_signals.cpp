// The child's side of starting a program; see child_signals.h.
#include "platform/child_signals.h"

void ResetSignalsInChild(const sigset_t& mask) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number != SIGKILL && signal_number != SIGSTOP) {
      sigaction(signal_number, &fallback, nullptr);
    }
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}
