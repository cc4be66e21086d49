// The ncursesw terminal; see ncurses_terminal.h. ncurses sets up the terminal from terminfo and
// writes the cells; the input bytes are read with read(2) and decoded here, so that keys, Alt
// prefixes and mouse reports follow one table whatever the terminal.
#include "framework/terminal/ncurses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

#include "framework/terminal/input_decoder.h"
#include "framework/terminal/mouse_tracker.h"
#include "framework/terminal/screen_diff.h"
#include "framework/terminal/terminal_guard.h"
#include "platform/tick_clock.h"

namespace {

// How long the rest of an escape sequence may take before a lone ESC counts as the Esc key.
constexpr int kEscapeDelayMs = 25;
// A tick of the timer: 65536/1193180 s.
constexpr double kTickMs = 65536.0 * 1000.0 / 1193180.0;

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey) to ANSI order.
constexpr short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// xterm mouse reporting: presses and releases, motion with and without buttons, SGR encoding.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

bool Present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A terminfo string without its padding marks ("$<5>"), to be written straight to the terminal.
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  std::string out;
  if (!Present(value)) {
    return out;
  }
  for (const char* p = value; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

long NowMs() {
  using namespace std::chrono;
  return static_cast<long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

struct TNcursesTerminal::TState {
  TTerminalOptions Options;
  SCREEN* Screen = nullptr;
  FILE* Out = nullptr;
  FILE* In = nullptr;
  TPoint Size;
  int Colors = 0;
  bool Mouse = false;
  bool Suspended = false;
  bool Repaint = true;
  int CursorVisibility = -1;
  short Pairs[256] = {};
  short NextPair = 1;
  TScreenDiff Diff;
  TInputDecoder Decoder;
  TMouseTracker Tracker;
  long LastInputMs = 0;
  // The terminal hung up: every later GetEvent reports it without touching the descriptor.
  bool Gone = false;

  attr_t Attributes(uint8_t attr, short& pair);
  void WriteCell(int x, int y, const TScreenCell& cell);
  void ReadSize();
  bool DecodeNext(TEvent& event, bool flush);
};

namespace {

bool Open = false;

}  // namespace

attr_t TNcursesTerminal::TState::Attributes(uint8_t attr, short& pair) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x0F;
  pair = 0;
  if (Colors == 0) {
    // Monochrome: the palette uses light grey on black, bright, inverse and underline.
    attr_t result = A_NORMAL;
    if ((bg & 7) != 0 && (fg & 7) == 0) {
      result |= A_REVERSE;
    }
    if (fg & 8) {
      result |= A_BOLD;
    }
    if ((fg & 7) == 1 && (bg & 7) == 0) {
      result |= A_UNDERLINE;
    }
    return result;
  }
  attr_t result = A_NORMAL;
  if (Colors < 16) {
    if (fg & 8) {
      result |= A_BOLD;
    }
    fg &= 7;
    bg &= 7;
  }
  int key = (bg << 4) | fg;
  if (Pairs[key] == 0 && NextPair < COLOR_PAIRS && NextPair < 32767) {
    short f = static_cast<short>(kAnsiOfPc[fg & 7] + (fg & 8));
    short b = static_cast<short>(kAnsiOfPc[bg & 7] + (bg & 8));
    if (init_pair(NextPair, f, b) == OK) {
      Pairs[key] = NextPair++;
    }
  }
  pair = Pairs[key];
  return result;
}

void TNcursesTerminal::TState::WriteCell(int x, int y, const TScreenCell& cell) {
  if (cell.Part == cpWideRight) {
    return;
  }
  wchar_t text[3] = {};
  if (IsZeroWidth(cell.Ch)) {
    text[0] = L' ';
    text[1] = static_cast<wchar_t>(cell.Ch);
  } else {
    text[0] = static_cast<wchar_t>(cell.Ch);
  }
  short pair = 0;
  attr_t attrs = Attributes(cell.Attr, pair);
  cchar_t cc;
  if (setcchar(&cc, text, attrs, pair, nullptr) != OK) {
    wchar_t blank[2] = {L' ', 0};
    setcchar(&cc, blank, attrs, pair, nullptr);
  }
  // The bottom-right cell reports an error because the cursor cannot advance; it is written.
  mvwadd_wch(stdscr, y, x, &cc);
}

void TNcursesTerminal::TState::ReadSize() {
  winsize ws{};
  if (ioctl(Options.OutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  Size = {COLS, LINES};
}

bool TNcursesTerminal::TState::DecodeNext(TEvent& event, bool flush) {
  TInputItem item;
  while (Decoder.Next(item, flush)) {
    if (item.Kind == TInputKind::Key) {
      event = TEvent{};
      event.What = evKeyDown;
      event.KeyDown = item.KeyDown;
      return true;
    }
    if (Tracker.Report(item.Mouse, ReadTicks(), event)) {
      return true;
    }
  }
  return false;
}

std::unique_ptr<TNcursesTerminal> TNcursesTerminal::Create(const TTerminalOptions& options) {
  if (Open || !isatty(options.InputFd) || !isatty(options.OutputFd)) {
    return nullptr;
  }
  if (!Utf8Locale()) {
    // Wide characters need a UTF-8 character type; the rest of the locale is left alone.
    if (std::setlocale(LC_CTYPE, "") == nullptr || !Utf8Locale()) {
      std::setlocale(LC_CTYPE, "C.UTF-8");
    }
  }
  auto state = std::make_unique<TState>();
  state->Options = options;
  termios shell{};
  if (tcgetattr(options.InputFd, &shell) != 0) {
    return nullptr;
  }
  // ncurses' own streams; close-on-exec, so that no child (a search, a shell) inherits them.
  int outFd = fcntl(options.OutputFd, F_DUPFD_CLOEXEC, 0);
  int inFd = fcntl(options.InputFd, F_DUPFD_CLOEXEC, 0);
  state->Out = outFd >= 0 ? fdopen(outFd, "w") : nullptr;
  state->In = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
  if (state->Out == nullptr || state->In == nullptr) {
    if (state->Out != nullptr) {
      fclose(state->Out);
    } else if (outFd >= 0) {
      close(outFd);
    }
    if (state->In != nullptr) {
      fclose(state->In);
    } else if (inFd >= 0) {
      close(inFd);
    }
    return nullptr;
  }
  // ncurses installs handlers of its own for signals still at their default; ours come first
  // (terminal_guard), so the guard is set up with provisional modes before newterm.
  termios provisional = shell;
  if (!TTerminalGuard::Install(options.OutputFd, shell, provisional, {}, {})) {
    fclose(state->Out);
    fclose(state->In);
    return nullptr;
  }
  TTerminalGuard::SetActive(false);
  state->Screen = newterm(options.TermName, state->Out, state->In);
  if (state->Screen == nullptr) {
    TTerminalGuard::Remove();
    fclose(state->Out);
    fclose(state->In);
    return nullptr;
  }
  set_term(state->Screen);
  // Without cursor addressing (TERM=dumb, a printing terminal) nothing could be drawn, and a
  // blank screen that still takes keys is worse than not starting.
  if (!Present(tigetstr(const_cast<char*>("cup")))) {
    delscreen(state->Screen);
    state->Screen = nullptr;
    TTerminalGuard::Remove();
    fclose(state->Out);
    fclose(state->In);
    tcsetattr(options.InputFd, TCSADRAIN, &shell);
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // No typeahead check: ncurses would break off an update when input is waiting and send the
  // rest only at the next update, which an event loop that sleeps until something happens may
  // not make for a long time; the screen must show every frame whole.
  typeahead(-1);
  termios program{};
  tcgetattr(options.InputFd, &program);
  // Ctrl-Z stays the suspend key; Ctrl-C, Ctrl-\ and flow control are ordinary keys.
  program.c_lflag |= ISIG;
  program.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  program.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR));
  program.c_cc[VINTR] = _POSIX_VDISABLE;
  program.c_cc[VQUIT] = _POSIX_VDISABLE;
  program.c_cc[VSUSP] = 0x1A;
  program.c_cc[VMIN] = 1;
  program.c_cc[VTIME] = 0;
  tcsetattr(options.InputFd, TCSADRAIN, &program);
  def_prog_mode();
  if (has_colors() && start_color() == OK) {
    state->Colors = COLORS >= 16 ? 16 : (COLORS >= 8 ? 8 : 0);
  }
  const char* term = termname();
  std::string name = term != nullptr ? term : "";
  state->Mouse = options.Mouse && (Present(tigetstr(const_cast<char*>("kmous"))) ||
                                   name.rfind("xterm", 0) == 0 || name.rfind("screen", 0) == 0 ||
                                   name.rfind("tmux", 0) == 0 || name.rfind("rxvt", 0) == 0);
  std::string leave = state->Mouse ? kMouseOff : "";
  leave += Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  std::string enter = Capability("smcup");
  if (state->Mouse) {
    enter += kMouseOn;
  }
  TTerminalGuard::Remove();
  if (!TTerminalGuard::Install(options.OutputFd, shell, program, leave, enter)) {
    endwin();
    delscreen(state->Screen);
    fclose(state->Out);
    fclose(state->In);
    tcsetattr(options.InputFd, TCSADRAIN, &shell);
    return nullptr;
  }
  // Clearing the screen enters the alternate screen (smcup) at the first update.
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  if (state->Mouse) {
    [[maybe_unused]] ssize_t n = write(options.OutputFd, kMouseOn, sizeof kMouseOn - 1);
  }
  state->ReadSize();
  Open = true;
  return std::unique_ptr<TNcursesTerminal>(new TNcursesTerminal(std::move(state)));
}

TNcursesTerminal::TNcursesTerminal(std::unique_ptr<TState> state) : S(std::move(state)) {}

TNcursesTerminal::~TNcursesTerminal() {
  // The guard's leave sequence is the full restore (mouse off, attributes, cursor, alternate
  // screen, modes); ncurses then only frees its memory.
  TTerminalGuard::Leave();
  TTerminalGuard::Remove();
  delscreen(S->Screen);
  fclose(S->Out);
  fclose(S->In);
  Open = false;
}

TPoint TNcursesTerminal::GetSize() const { return S->Size; }
int TNcursesTerminal::ColorCount() const { return S->Colors; }
bool TNcursesTerminal::HasMouse() const { return S->Mouse; }
int TNcursesTerminal::LastChangedCells() const { return S->Diff.ChangedCells(); }

void TNcursesTerminal::Invalidate() {
  S->Diff.Invalidate();
  S->Repaint = true;
}

void TNcursesTerminal::Flush(const TScreenBuffer& frame, TPoint cursor, TCursorShape shape) {
  if (S->Suspended) {
    return;
  }
  if (S->Repaint) {
    // Whatever the terminal shows is unknown: clear it and send every cell.
    S->Diff.Invalidate();
    clearok(curscr, TRUE);
    S->CursorVisibility = -1;
    S->Repaint = false;
  }
  std::vector<TOutputRun> runs = S->Diff.Update(frame);
  const TScreenBuffer& shown = S->Diff.Shown();
  for (const TOutputRun& run : runs) {
    if (run.Y >= S->Size.Y) {
      continue;
    }
    for (int x = run.X; x < run.X + run.Cells && x < S->Size.X; ++x) {
      S->WriteCell(x, run.Y, shown.At(x, run.Y));
    }
  }
  int visibility = shape == TCursorShape::Hidden ? 0 : (shape == TCursorShape::Block ? 2 : 1);
  if (visibility != S->CursorVisibility) {
    curs_set(visibility);
    S->CursorVisibility = visibility;
  }
  if (cursor.X >= 0 && cursor.Y >= 0 && cursor.X < S->Size.X && cursor.Y < S->Size.Y) {
    wmove(stdscr, cursor.Y, cursor.X);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

std::vector<int> TNcursesTerminal::InputDescriptors() const {
  return {S->Options.InputFd, TTerminalGuard::WakeFd()};
}

int TNcursesTerminal::MsUntilDue() const {
  long wait = -1;
  auto shorten = [&wait](long limit) {
    limit = std::max(0L, limit);
    if (wait < 0 || limit < wait) {
      wait = limit;
    }
  };
  if (S->Decoder.Pending()) {
    shorten(S->LastInputMs + kEscapeDelayMs - NowMs());
  }
  int64_t ticks = S->Tracker.TicksUntilAuto(ReadTicks());
  if (ticks >= 0) {
    shorten(static_cast<long>(ticks * kTickMs) + 1);
  }
  return static_cast<int>(std::min(wait, 0x7FFFFFFFL));
}

TDriverInput TNcursesTerminal::GetEvent(TEvent& event, int timeoutMs) {
  if (S->Gone) {
    event = TEvent{};
    return TDriverInput::Gone;
  }
  long deadline = timeoutMs >= 0 ? NowMs() + timeoutMs : -1;
  bool looked = false;
  for (;;) {
    TGuardNews news = TTerminalGuard::TakeNews();
    if (news.Resumed && !S->Suspended) {
      S->Tracker.Reset();
      S->ReadSize();
      Invalidate();
      event = TEvent{};
      return TDriverInput::Resumed;
    }
    if (news.Resized && !S->Suspended) {
      TPoint before = S->Size;
      S->ReadSize();
      Invalidate();
      if (!(before == S->Size)) {
        event = TEvent{};
        return TDriverInput::Resized;
      }
    }
    if (S->DecodeNext(event, false)) {
      return TDriverInput::Event;
    }
    uint64_t now = ReadTicks();
    if (S->Tracker.Auto(now, event)) {
      return TDriverInput::Event;
    }

    long current = NowMs();
    if (S->Decoder.Pending() && current - S->LastInputMs >= kEscapeDelayMs) {
      if (S->DecodeNext(event, true)) {
        return TDriverInput::Event;
      }
      continue;
    }
    // Even without time to wait, the descriptor is looked at once.
    if (deadline >= 0 && current >= deadline && looked) {
      event = TEvent{};
      return TDriverInput::Nothing;
    }
    looked = true;
    // A deadline already passed is a look without waiting, never a wait for ever.
    long wait = deadline >= 0 ? std::max(0L, deadline - current) : -1;
    auto shorten = [&wait](long limit) {
      if (limit < 0) {
        limit = 0;
      }
      if (wait < 0 || limit < wait) {
        wait = limit;
      }
    };
    if (S->Decoder.Pending()) {
      shorten(S->LastInputMs + kEscapeDelayMs - current);
    }
    int64_t ticks = S->Tracker.TicksUntilAuto(now);
    if (ticks >= 0) {
      shorten(static_cast<long>(ticks * kTickMs) + 1);
    }
    pollfd fds[2] = {{S->Options.InputFd, POLLIN, 0}, {TTerminalGuard::WakeFd(), POLLIN, 0}};
    int ready = poll(fds, 2, wait > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wait));
    if (ready < 0 && errno != EINTR) {
      event = TEvent{};
      return TDriverInput::Nothing;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      ssize_t n = read(S->Options.InputFd, buffer, sizeof buffer);
      if (n > 0) {
        S->Decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        S->LastInputMs = NowMs();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of input or an error (EIO once the far side closed): the terminal is gone.
        S->Gone = true;
        event = TEvent{};
        return TDriverInput::Gone;
      }
    } else if (ready > 0 && (fds[0].revents & POLLNVAL)) {
      S->Gone = true;
      event = TEvent{};
      return TDriverInput::Gone;
    }
  }
}

void TNcursesTerminal::Suspend() {
  if (S->Suspended) {
    return;
  }
  TTerminalGuard::SetActive(false);
  TTerminalGuard::Leave();
  S->Suspended = true;
}

void TNcursesTerminal::Resume() {
  if (!S->Suspended) {
    return;
  }
  S->Suspended = false;
  TTerminalGuard::Enter();
  TTerminalGuard::SetActive(true);
  S->Tracker.Reset();
  S->ReadSize();
  Invalidate();
}
