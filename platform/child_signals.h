// What a child process does with signals and descriptors between fork and exec: keldor's
// handlers (cleanup, terminal restore, suspend) must never run in a child, and what keldor
// ignores (SIGPIPE, SIGINT and SIGQUIT around the shell) must not stay ignored in the programs it
// starts. The parent blocks every signal across fork; the child calls ResetSignalsInChild before
// it execs. A started program gets nothing of keldor's but its three standard descriptors
// (CloseExtraDescriptorsOnExec).
#pragma once

#include <signal.h>

// Every signal back to its default disposition, then MASK as the signal mask. Async-signal-safe.
void ResetSignalsInChild(const sigset_t& mask);

// Marks every descriptor above standard error close-on-exec, so that whatever a library may have
// opened without the flag stays behind at exec. Async-signal-safe.
void CloseExtraDescriptorsOnExec();
