// File|DOS shell: the user interface leaves the terminal (the driver gives it back as it was
// before the program started), "Type EXIT to return..." is written, the interactive interpreter
// runs on the terminal (COMSPEC, else SHELL, else /bin/sh: platform/interactive_program.h), and
// the application takes the terminal again with a full repaint in the mode it had. Nothing is
// tested or reported: an interpreter that cannot start just brings the user interface back.
#pragma once

class TProgram;

// The text written before the interpreter starts, without a line end.
inline constexpr const char kShellPrompt[] = "Type EXIT to return...";

void DosShell(TProgram& app);
