// The last start-up step: Keldor's application on the real terminal. It needs a terminal on
// standard input and output (else a clear message on standard error and exit code 1), the
// program's resource file and the registered stream types; the screen follows posix-port's
// screen lines (more than 25 rows: all rows; else 25 rows with Options|Lines disabled, which
// TKeldorApp does). The terminal is given back as it was before the step returns.
#pragma once

#include <memory>
#include <string>

#include "app/startup.h"

class TResourceFile;

// The resource file of the program at OWNPATH: keldor.res beside it when that exists, else the
// block appended to the program itself. Null when neither holds a readable resource.
std::unique_ptr<TResourceFile> OpenKeldorResource(const std::string& ownPath);

// Runs TKeldorApp until cmQuit; the exit code is 0 after a normal end.
TStepResult RunApplication(TStartupState& state);
