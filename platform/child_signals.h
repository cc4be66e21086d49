// What a child process does with signals between fork and exec: keldor's handlers (cleanup,
// terminal restore, suspend) must never run in a child, and what keldor ignores (SIGPIPE, SIGINT
// and SIGQUIT around the shell) must not stay ignored in the programs it starts. The parent
// blocks every signal across fork; the child calls ResetSignalsInChild before it execs.
#pragma once

#include <signal.h>

// Every signal back to its default disposition, then MASK as the signal mask. Async-signal-safe.
void ResetSignalsInChild(const sigset_t& mask);
