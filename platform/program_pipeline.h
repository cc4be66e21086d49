// The description of a pipeline of programs, the stand-in for a command interpreter's "a|b",
// "<file" and ">file": argument vectors, a pipe between neighbouring stages, redirections
// ("nul" being /dev/null) and a working directory per stage, and what it means before anything
// starts (each stage's environment, the exec limits). No shell ever sees the arguments.
// running_pipeline.h starts one; its error code is DOS-style: 0, else the errno of the first
// start that failed (ENOENT = 2, as DOS's "file not found").
#pragma once

#include <string>
#include <vector>

struct TProgramStage {
  // Arguments[0] is the program's path, used as given: a name without "/" is a file in the
  // current directory, never looked up along PATH. It is also the program's argv[0].
  std::vector<std::string> Arguments;
  // "" = the previous stage's output, or /dev/null for the first stage.
  std::string InputFile;
  // "" = into the next stage, or the caller's standard output for the last stage.
  std::string OutputFile;
  // "" = the caller's current directory. Relative program and redirection paths are taken
  // relative to the caller's current directory all the same, as a shell would resolve them.
  std::string WorkingDirectory;
  // "NAME=value" entries the stage's environment gets besides (or instead of) the caller's.
  std::vector<std::string> Environment = {};
};

struct TPipeline {
  std::vector<TProgramStage> Stages;
  // Standard error of every stage goes to /dev/null instead of the caller's.
  bool DiscardErrors = false;
  // A last stage without an output file writes to /dev/null instead of the caller's output.
  bool DiscardOutput = false;
  // When set, standard error of every stage is appended to this file (made with mode 0600,
  // never through a symbolic link), whatever DiscardErrors says.
  std::string ErrorFile = {};
};

// The environment a stage's program gets: the caller's, with the stage's own entries put in
// place of those of the same name.
std::vector<std::string> StageEnvironment(const TProgramStage& stage);

// True when every stage's arguments and the environment fit what exec can pass (ARG_MAX and the
// per-argument limit), so that a search line is held against what the system allows.
bool PipelineFits(const TPipeline& pipeline);

// "/dev/null" for "nul" in any case, else the name itself.
std::string RedirectionTarget(const std::string& name);
