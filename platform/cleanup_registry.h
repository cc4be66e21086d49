// A fixed table of async-signal-safe cleanup actions that run once, either at a normal end or
// when a fatal signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) arrives. The private temporary directory
// and the shared record memory register here; the terminal layer can register its own restore
// action the same way. Actions run newest first, so what was set up last is taken down first.
#pragma once

// An action must be async-signal-safe: it may run inside a signal handler.
using TCleanupAction = void (*)(void* context);

// Returns a slot number for UnregisterCleanup, or -1 when the table is full.
int RegisterCleanup(TCleanupAction action, void* context);

// Forgets an action without running it (its owner has cleaned up itself).
void UnregisterCleanup(int slot);

// Runs and forgets every registered action. Safe to call more than once.
void RunCleanups();

// Installs the handlers for the fatal signals: each runs the actions, restores the default
// disposition and raises the signal again, so the exit status still tells which signal it was.
void InstallCleanupSignalHandlers();

// The same handler for one more signal (the terminal layer adds SIGSEGV and SIGABRT, so that
// the terminal is restored even then).
void InstallCleanupSignalHandler(int signal_number);
