// The exit codes of siphonex. keldor does not look at them, but scripts and tests do, so a
// failure never ends with 0.
#pragma once

namespace siphonex {

enum TExitCode : int {
  kExitOk = 0,
  kExitNoCaseTable = 1,  // no locale at all could be set; nothing was read or written
  kExitFailure = 2,      // bad address, unusable record or temporary file, read error
};

// Writes "siphonex: <reason>" as one line on standard error.
void ReportFailure(const char* reason);

}  // namespace siphonex
