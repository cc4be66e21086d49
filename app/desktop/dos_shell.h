// File|DOS shell: the user interface leaves the terminal (the driver gives it back as it was
// before the program started), "Type exit to return..." is written on a line of its own, the
// interactive interpreter runs on the terminal (COMSPEC, else SHELL, else /bin/sh:
// platform/interactive_program.h), and the application takes the terminal again with a full repaint
// in the mode it had. Nothing is tested or reported: an interpreter that cannot start just brings
// the user interface back.
#pragma once

class TProgram;

// The line written before the interpreter starts, so that the shell's prompt opens the next one.
inline constexpr const char kShellPrompt[] = "Type exit to return...\n";

void DosShell(TProgram& app);
