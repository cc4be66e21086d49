// An interactive program run on the caller's own terminal, the way a shell escape runs one: the
// child inherits standard input, output and error, and the caller ignores SIGINT and SIGQUIT
// while it waits (as system() does), so a Ctrl-C typed at the child's prompt never ends the
// caller. Neighbours: program_pipeline.h starts the non-interactive pipelines, with the terminal
// kept away from them.
#pragma once

#include <string>
#include <vector>

// The interpreter for a shell escape: COMSPEC when set and not empty, else SHELL, else /bin/sh.
std::string InteractiveShellPath();

// Runs PROGRAM (argv[0] = PROGRAM, no further arguments) and waits for it to end. Returns 0 when
// it was started and has ended, else the errno of the failed start. Afterwards the terminal on
// standard input belongs to the caller's process group again, whatever the child did with it.
int RunInteractiveProgram(const std::string& program);

// As RunInteractiveProgram, with ARGUMENTS as the argument vector (ARGUMENTS[0] the program, a
// bare name looked for along PATH) and the child started in DIRECTORY ("" = the caller's). A
// directory the child cannot enter is a failed start, with that errno.
int RunInteractiveCommand(const std::vector<std::string>& arguments, const std::string& directory);
