// The last start-up step: Keldor's application on the real terminal. It needs a terminal on
// standard input and output (else a clear message on standard error and exit code 1) and the
// program's resource, opened and registered by the earlier steps; the screen follows the
// terminal's screen lines (more than 25 rows: all rows; else 25 rows with Options|Lines
// disabled, which TKeldorApp does). The terminal is given back as it was before the step returns.
#pragma once

#include "app/startup.h"

// The exit code after the terminal hung up (read end, EIO or POLLHUP on it).
inline constexpr int kTerminalGoneExitCode = 129;

// Runs TKeldorApp until cmQuit; the exit code is 0 after a normal end, kTerminalGoneExitCode
// when the terminal went away.
TStepResult RunApplication(TStartupState& state);
