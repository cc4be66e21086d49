// Signal-safe restoring of the terminal; see terminal_guard.h. All state is static, as signals
// are a property of the process; every field that a handler reads is set before the handler
// is installed, and flags are sig_atomic_t.
#include "framework/terminal/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/cleanup_registry.h"

namespace {

constexpr std::size_t kSequenceSize = 512;

int Fd = -1;
termios Shell{};
termios Program{};
char LeaveBytes[kSequenceSize];
std::size_t LeaveLength = 0;
char EnterBytes[kSequenceSize];
std::size_t EnterLength = 0;
int WakePipe[2] = {-1, -1};
int CleanupSlot = -1;
volatile sig_atomic_t Installed = 0;
volatile sig_atomic_t Active = 0;
volatile sig_atomic_t Shown = 0;  // the program's screen is up (entered, not left)
volatile sig_atomic_t ResizedFlag = 0;
volatile sig_atomic_t ResumedFlag = 0;
volatile sig_atomic_t Stopping = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kCrashCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);
struct sigaction PreviousCrash[kCrashCount];
struct sigaction PreviousTstp;
struct sigaction PreviousCont;
struct sigaction PreviousWinch;

void WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(Fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Wake() {
  int saved = errno;
  if (WakePipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(WakePipe[1], &byte, 1);
  }
  errno = saved;
}

void LeaveAction(void*) { TTerminalGuard::Leave(); }

void CrashHandler(int signal_number) {
  TTerminalGuard::Leave();
  // Children, temporary files and the shared record go too, even in a crash.
  RunCleanups();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void WinchHandler(int) {
  ResizedFlag = 1;
  Wake();
}

void ContHandler(int) {
  int saved = errno;
  // The stop came from elsewhere (SIGSTOP): whoever ran meanwhile may have changed the modes.
  if (!Stopping && Active) {
    TTerminalGuard::Enter();
  }
  ResumedFlag = 1;
  Wake();
  errno = saved;
}

void InstallTstp();

void TstpHandler(int) {
  int saved = errno;
  Stopping = 1;
  bool wasActive = Active;
  if (wasActive) {
    TTerminalGuard::Leave();
  }
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Here the process runs again, after SIGCONT.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  InstallTstp();
  if (wasActive) {
    TTerminalGuard::Enter();
  }
  Stopping = 0;
  ResumedFlag = 1;
  Wake();
  errno = saved;
}

void InstallHandler(int signal_number, void (*handler)(int), struct sigaction* previous,
                    int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, previous);
}

void InstallTstp() { InstallHandler(SIGTSTP, TstpHandler, nullptr, SA_RESTART); }

bool Copy(char* target, std::size_t& length, std::string_view bytes) {
  if (bytes.size() > kSequenceSize) {
    return false;
  }
  if (!bytes.empty()) {
    std::memcpy(target, bytes.data(), bytes.size());
  }
  length = bytes.size();
  return true;
}

}  // namespace

bool TTerminalGuard::Install(int fd, const termios& shell, const termios& program,
                             std::string_view leave, std::string_view enter) {
  if (Installed || !Copy(LeaveBytes, LeaveLength, leave) || !Copy(EnterBytes, EnterLength, enter)) {
    return false;
  }
  // Close-on-exec from the start, so that no child started meanwhile inherits it.
  if (pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return false;
  }
  Fd = fd;
  Shell = shell;
  Program = program;
  Active = 1;
  Shown = 1;
  ResizedFlag = 0;
  ResumedFlag = 0;
  CleanupSlot = RegisterCleanup(LeaveAction, nullptr);
  InstallCleanupSignalHandlers();
  for (int i = 0; i < kCrashCount; ++i) {
    // On the alternate stack the cleanup registry set up, so that a stack overflow is handled.
    InstallHandler(kCrashSignals[i], CrashHandler, &PreviousCrash[i], SA_RESETHAND | SA_ONSTACK);
  }
  InstallHandler(SIGTSTP, TstpHandler, &PreviousTstp, SA_RESTART);
  InstallHandler(SIGCONT, ContHandler, &PreviousCont, SA_RESTART);
  InstallHandler(SIGWINCH, WinchHandler, &PreviousWinch, SA_RESTART);
  Installed = 1;
  return true;
}

void TTerminalGuard::Remove() {
  if (!Installed) {
    return;
  }
  Installed = 0;
  Active = 0;
  for (int i = 0; i < kCrashCount; ++i) {
    sigaction(kCrashSignals[i], &PreviousCrash[i], nullptr);
  }
  sigaction(SIGTSTP, &PreviousTstp, nullptr);
  sigaction(SIGCONT, &PreviousCont, nullptr);
  sigaction(SIGWINCH, &PreviousWinch, nullptr);
  UnregisterCleanup(CleanupSlot);
  CleanupSlot = -1;
  for (int& end : WakePipe) {
    close(end);
    end = -1;
  }
}

void TTerminalGuard::SetActive(bool active) { Active = active ? 1 : 0; }

void TTerminalGuard::SetProgramModes(const termios& program) { Program = program; }

void TTerminalGuard::Leave() {
  if (Fd < 0 || !Shown) {
    return;
  }
  int saved = errno;
  Shown = 0;
  WriteAll(LeaveBytes, LeaveLength);
  tcsetattr(Fd, TCSADRAIN, &Shell);
  errno = saved;
}

void TTerminalGuard::Enter() {
  if (Fd < 0 || Shown) {
    return;
  }
  int saved = errno;
  tcsetattr(Fd, TCSADRAIN, &Program);
  WriteAll(EnterBytes, EnterLength);
  Shown = 1;
  errno = saved;
}

int TTerminalGuard::WakeFd() { return WakePipe[0]; }

TGuardNews TTerminalGuard::TakeNews() {
  char buffer[64];
  while (WakePipe[0] >= 0 && read(WakePipe[0], buffer, sizeof buffer) > 0) {
  }
  TGuardNews news;
  news.Resized = ResizedFlag != 0;
  ResizedFlag = 0;
  news.Resumed = ResumedFlag != 0;
  ResumedFlag = 0;
  return news;
}
