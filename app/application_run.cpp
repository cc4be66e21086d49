// Step 9 of the start-up: the terminal and the application.
#include "app/application_run.h"

#include <unistd.h>

#include <cstdio>

#include "app/keldor_app.h"
#include "framework/terminal/ncurses_terminal.h"

namespace {

TStepResult Fail(TStartupState& state, const char* text) {
  std::fprintf(stderr, "keldor: %s\n", text);
  state.ExitCode = 1;
  return TStepResult::End;
}

}  // namespace

TStepResult RunApplication(TStartupState& state) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return Fail(state, "standard input and standard output must be a terminal");
  }
  if (state.Resource == nullptr) {
    return Fail(state, "the program's resource is not open");
  }
  std::unique_ptr<TNcursesTerminal> terminal = TNcursesTerminal::Create();
  if (terminal == nullptr) {
    return Fail(state,
                "cannot set up the terminal (is TERM set to a known terminal type that can move "
                "the cursor?)");
  }
  bool gone = false;
  {
    TKeldorApp app(*terminal, *state.Resource, state.Search);
    app.Run();
    gone = app.TerminalGone();
  }
  terminal.reset();
  // A terminal that hung up ends the program as a hang-up signal would (128 + SIGHUP), after
  // the same cleanup as a normal end, whatever the signal's disposition.
  state.ExitCode = gone ? kTerminalGoneExitCode : 0;
  return TStepResult::End;
}
