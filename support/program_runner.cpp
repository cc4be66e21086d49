// Standard output is flushed before a start, so what Keldor wrote before comes before what the
// children write; see program_runner.h.
#include "support/program_runner.h"

#include <cstdio>

int RunProgram(const TPipeline& command) {
  std::fflush(stdout);
  std::fflush(stderr);
  return StartPipeline(command);
}
