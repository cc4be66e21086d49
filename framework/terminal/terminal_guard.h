// What gives the terminal back on every way out, and the signals a terminal program must
// answer. It keeps the terminal's modes from before the program (termios) and two byte
// sequences made ready in advance: one that leaves the program's screen (mouse reporting off,
// attributes reset, cursor shown, alternate screen left) and one that takes it again. Signal
// handlers write those with write(2) and set the modes with tcsetattr, both async-signal-safe;
// nothing here calls into ncurses. Fatal signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT through the
// platform's cleanup registry; SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL here) restore the
// terminal and end the program with the same signal. Ctrl-Z (SIGTSTP) gives the terminal back
// and stops; SIGCONT takes it again. SIGWINCH and SIGCONT are reported to the driver through
// flags and a wake-up pipe that its poll watches. The ncursesw terminal is its one user.
#pragma once

#include <termios.h>

#include <string_view>

// What happened since the last look.
struct TGuardNews {
  bool Resized = false;
  bool Resumed = false;
};

// One per process, as signals are: every operation is static.
class TTerminalGuard {
 public:
  // Takes charge of the terminal on FD: SHELL are its modes from before, PROGRAM the program's.
  // False when the sequences do not fit or the wake-up pipe cannot be made.
  static bool Install(int fd, const termios& shell, const termios& program, std::string_view leave,
                      std::string_view enter);
  // Puts the signal dispositions back as they were; the terminal is left as it is.
  static void Remove();

  // While off (the program gave the terminal away for a shell), signals leave the terminal alone.
  static void SetActive(bool active);

  // The program's modes changed (after ncurses set them up again).
  static void SetProgramModes(const termios& program);

  // Restores the shell's modes and writes the leave sequence. Async-signal-safe.
  static void Leave();
  // Writes the enter sequence and sets the program's modes. Async-signal-safe.
  static void Enter();

  // The read end of the wake-up pipe (readable after a signal worth a look).
  static int WakeFd();
  // Takes and clears the news; also empties the wake-up pipe.
  static TGuardNews TakeNews();
};
