// The real terminal, through ncursesw: the alternate screen, the program's own input modes
// (no echo, no line buffering, no signal keys but Ctrl-Z), colours from the attribute byte,
// the cursor, and input decoded from the raw bytes the terminal sends (input_decoder.h, with
// the mouse judged by mouse_tracker.h). Output is the difference from the last frame
// (screen_diff.h), written cell by cell as wide characters. The terminal is given back on
// every way out (terminal_guard.h). This file's implementation is the only one that includes
// <ncurses.h>; callers see only the screen driver interface.
#pragma once

#include <memory>

#include "framework/terminal/screen_driver.h"

struct TTerminalOptions {
  int InputFd = 0;
  int OutputFd = 1;
  const char* TermName = nullptr;  // null: the TERM environment variable
  bool Mouse = true;               // switch mouse reporting on when the terminal has it
};

class TNcursesTerminal : public TScreenDriver {
 public:
  // Null when the descriptors are no terminal, the terminal type is unknown or cannot address
  // the cursor (dumb), or another ncursesw terminal is already open in this process.
  static std::unique_ptr<TNcursesTerminal> Create(const TTerminalOptions& options = {});
  ~TNcursesTerminal() override;
  TNcursesTerminal(const TNcursesTerminal&) = delete;
  TNcursesTerminal& operator=(const TNcursesTerminal&) = delete;

  TPoint GetSize() const override;
  int ColorCount() const override;
  bool HasMouse() const override;
  void Flush(const TScreenBuffer& frame, TPoint cursor, TCursorShape shape) override;
  void Invalidate() override;
  TDriverInput GetEvent(TEvent& event, int timeoutMs) override;
  std::vector<int> InputDescriptors() const override;
  int MsUntilDue() const override;
  void Suspend() override;
  void Resume() override;

  // Cells the last Flush sent (for diagnostics and the probe).
  int LastChangedCells() const;

 private:
  struct TState;
  explicit TNcursesTerminal(std::unique_ptr<TState> state);
  std::unique_ptr<TState> S;
};
