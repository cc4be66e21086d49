// The one way keldor starts GREP and siphonex: a command line's pipeline (command_line.h) started
// beside the caller as a running pipeline (platform/running_pipeline.h), with what keldor wrote
// to its own output flushed first so that it comes before what the children write. The live
// search (live_search.h) follows what it starts; the defaults query and the update of GREP's
// defaults (search_runs.h) wait for its end. Nothing is drawn; callers that run while the screen
// is up ask for the children's output and errors to go elsewhere.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/running_pipeline.h"

// Starts every stage of COMMAND. Null with ERROR set when it could not: E2BIG for a line beyond
// what the system passes (nothing ran then), else the errno of the failed start, and
// FAILEDSTAGE, when given, which stage that was.
std::unique_ptr<TRunningPipeline> StartGrep(const TPipeline& command, int& error,
                                            std::size_t* failedStage = nullptr);

// Starts COMMAND and waits for its end. With LIMITMS >= 0 a run that takes longer is stopped
// (SIGTERM, SIGKILL a second later) and gives ETIMEDOUT. Returns 0 when every program started
// and ended, else the error code of StartGrep.
// FIRSTEXIT, when given, gets the first stage's exit code (-1 when a signal ended it or it did
// not end).
int RunGrepToEnd(const TPipeline& command, int limitMs = -1, int* firstExit = nullptr);
