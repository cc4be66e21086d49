// The shell escape over the application's Suspend and Resume.
#include "app/desktop/dos_shell.h"

#include <unistd.h>

#include <cstring>

#include "framework/app/program.h"
#include "platform/interactive_program.h"

void DosShell(TProgram& app) {
  app.Suspend();
  const ssize_t written = ::write(STDOUT_FILENO, kShellPrompt, std::strlen(kShellPrompt));
  (void)written;
  RunInteractiveProgram(InteractiveShellPath());
  // The screen mode in force is kept; the terminal's size is taken anew.
  app.Resume();
  app.Redraw();
}
