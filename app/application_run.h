// The last start-up step: Keldor's application on the real terminal. It needs a terminal on
// standard input and output (else a clear message on standard error and exit code 1) and the
// program's resource, opened and registered by the earlier steps; the screen follows the
// terminal's screen lines (more than 25 rows: all rows; else 25 rows with Options|Lines
// disabled, which TKeldorApp does). The terminal is given back as it was before the step returns.
#pragma once

#include "app/startup.h"

// Runs TKeldorApp until cmQuit; the exit code is 0 after a normal end.
TStepResult RunApplication(TStartupState& state);
