// A fixed table of async-signal-safe cleanup actions that run once, either at a normal end or
// when a signal arrives whose default action ends the process (SIGTERM, SIGHUP, SIGINT, SIGUSR1,
// SIGALRM, the real-time signals and the rest). The private temporary directory
// and the shared record memory register here; the terminal layer can register its own restore
// action the same way. Actions run newest first, so what was set up last is taken down first.
// Beside the actions sits a table of the process groups of running children: cleaning up sends
// SIGKILL to each of them before the actions run, so no child outlives a fatal signal or keeps
// writing into a directory that is being removed.
#pragma once

#include <sys/types.h>

// An action must be async-signal-safe: it may run inside a signal handler.
using TCleanupAction = void (*)(void* context);

// Returns a slot number for UnregisterCleanup, or -1 when the table is full.
int RegisterCleanup(TCleanupAction action, void* context);

// Forgets an action without running it (its owner has cleaned up itself).
void UnregisterCleanup(int slot);

// Records PGID, the process group of a running child (a group leader's pid). False when the
// table is full or PGID is not positive; the caller then stops its children itself.
bool RegisterChildGroup(pid_t pgid);

// Forgets PGID; to be called once its processes have been reaped, before the id can be reused.
void UnregisterChildGroup(pid_t pgid);

// Sends SIGKILL to every registered group and forgets them all. Async-signal-safe.
void KillChildGroups();

// Kills the registered child groups, then runs and forgets every registered action. Safe to
// call more than once, and from a signal handler.
void RunCleanups();

// Installs the handlers for the fatal signals: each runs the actions, restores the default
// disposition and raises the signal again, so the exit status still tells which signal it was.
// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with EFBIG.
void InstallCleanupSignalHandlers();

// The same handler for one more signal (the start-up adds SIGSEGV, SIGABRT and the other crash
// signals). Every handler runs on an alternate signal stack, so that even a stack overflow
// cleans up.
void InstallCleanupSignalHandler(int signal_number);
