// RunProgram: the one way Keldor starts GREP and siphonex, a direct start of the pipeline that a
// command line describes (platform/program_pipeline.h). It returns the DOS-style error code: 0
// when every program was started and has ended, else the errno of the failed start. Nothing is
// drawn or redrawn; callers that run while the screen is up ask for the child's output and
// errors to be discarded.
#pragma once

#include "platform/program_pipeline.h"

int RunProgram(const TPipeline& command);
