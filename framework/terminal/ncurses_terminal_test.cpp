// The ncursesw terminal on a pseudo-terminal: the bytes it really writes, the keys it reads,
// and the terminal modes it gives back.
#include "framework/terminal/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/core/draw_buffer.h"
#include "framework/core/keys.h"

namespace {

// OUT without its escape sequences (CSI ... final, ESC ( B): the text that lands in cells.
std::string VisibleText(const std::string& out) {
  // Every ESC is dropped together with what follows it. A CSI runs up to its final byte, the first
  // one in 40h..7Eh; any other escape counts as three bytes, which fits ESC ( B. The loop's own
  // ++i steps over the last byte in both branches.
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      text += out[i];
      continue;
    }
    if (i + 1 < out.size() && out[i + 1] == '[') {
      i += 2;
      while (i < out.size() && (out[i] < 0x40 || out[i] > 0x7E)) {
        ++i;
      }
    } else {
      i += 2;
    }
  }
  return text;
}

// Gives each test a fresh pseudo-terminal: the driver under test gets Slave, while the test plays
// the terminal emulator on Master, reading what was drawn and typing what is to be read. A test's
// terminal is a local of the test body, so it is destroyed, and restores the modes, before
// TearDown closes the descriptors.
class NcursesTerminalTest : public testing::Test {
 protected:
  void Open(int width = 80, int height = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(width);
    ws.ws_row = static_cast<unsigned short>(height);
    ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, &ws), 0);
    // Non-blocking, so that a read with nothing left fails instead of hanging the test.
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    // The modes before any driver touched them, the yardstick for every later SameModes check.
    ASSERT_EQ(tcgetattr(Slave, &Before), 0);
  }
  std::unique_ptr<TNcursesTerminal> Create(const char* term = "xterm-256color") {
    TTerminalOptions options;
    options.InputFd = Slave;
    options.OutputFd = Slave;
    options.TermName = term;
    return TNcursesTerminal::Create(options);
  }
  void TearDown() override {
    if (Slave >= 0) {
      close(Slave);
    }
    if (Master >= 0) {
      close(Master);
    }
  }
  // Everything the terminal wrote so far.
  std::string Drain() {
    std::string out;
    char buffer[65536];
    for (;;) {
      pollfd p{Master, POLLIN, 0};
      // Output counts as finished after 50 ms of silence. What is returned is also consumed, so
      // the next call sees only newer bytes.
      if (poll(&p, 1, 50) <= 0) {
        return out;
      }
      ssize_t n = read(Master, buffer, sizeof buffer);
      if (n <= 0) {
        return out;
      }
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Compares field by field, since a memcmp would also look at padding and at members these tests
  // do not care about.
  bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
  }

  int Master = -1;
  int Slave = -1;
  termios Before{};
};

TEST_F(NcursesTerminalTest, ColourCountFollowsTheTerminalType) {
  struct {
    const char* Term;
    int Colors;
  } const cases[] = {{"xterm-256color", 16}, {"xterm", 8}, {"vt100", 0}};
  for (const auto& c : cases) {
    Open();
    std::unique_ptr<TNcursesTerminal> terminal = Create(c.Term);
    ASSERT_NE(terminal, nullptr) << c.Term;
    EXPECT_EQ(terminal->ColorCount(), c.Colors) << c.Term;
    EXPECT_EQ(terminal->GetSize(), (TPoint{80, 25}));
    // The terminal must go before its descriptors do, because its destructor still restores the
    // modes through Slave.
    terminal.reset();
    TearDown();
    // The fixture runs TearDown once more after the body; without the reset it would close these
    // numbers a second time.
    Master = Slave = -1;
  }
}

TEST_F(NcursesTerminalTest, OnlyOneAtATimeAndNoneWithoutATerminal) {
  Open();
  std::unique_ptr<TNcursesTerminal> first = Create();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Create(), nullptr);
  // With the first terminal gone, the refusal below can only come from the pipe being no terminal,
  // not from the one-at-a-time rule.
  first.reset();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TTerminalOptions options;
  options.InputFd = fds[0];
  options.OutputFd = fds[1];
  EXPECT_EQ(TNcursesTerminal::Create(options), nullptr);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(NcursesTerminalTest, NoneForATerminalThatCannotAddressTheCursor) {
  Open();
  EXPECT_EQ(Create("dumb"), nullptr);
  // A refusal has to come before anything is written or any mode is changed.
  EXPECT_EQ(Drain(), "");
  termios after{};
  ASSERT_EQ(tcgetattr(Slave, &after), 0);
  EXPECT_TRUE(SameModes(Before, after));
  // Another terminal can still be opened after the refusal.
  EXPECT_NE(Create(), nullptr);
}

TEST_F(NcursesTerminalTest, WritesNoControlSequenceFromCellsAndOnlyWhatChanged) {
  Open(40, 6);
  std::unique_ptr<TNcursesTerminal> terminal = Create();
  ASSERT_NE(terminal, nullptr);
  TScreenBuffer frame(40, 6);
  // The first flush paints all 240 cells. Draining it here leaves only differences in the output
  // checked later.
  terminal->Flush(frame, {0, 0}, TCursorShape::Hidden);
  Drain();

  // One string for each of the six rows. The literals are split after 9b because a hex escape
  // takes every hex digit that follows, so the 2 of "2J" would become part of it.
  const std::string kEvil[] = {"\x1b[2J",
                               "\x1b]0;owned\x07",
                               "\x1b]52;c;aGk=\x1b\\",
                               "\x9b"
                               "2J",
                               "\xc2\x9b"
                               "2J",
                               "end\x1b"};
  for (std::size_t row = 0; row < 6; ++row) {
    const std::string& text = kEvil[row];
    // Raw into cells, byte by byte, past the draw buffer's own decoding.
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The cast keeps a byte such as 9Bh at U+009B; a signed char would be sign-extended to
      // FFFFFF9Bh.
      frame.At(static_cast<int>(i), static_cast<int>(row)).Ch = static_cast<unsigned char>(text[i]);
    }
  }
  terminal->Flush(frame, {0, 0}, TCursorShape::Hidden);
  std::string out = Drain();
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find("\x1b]"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(out.find('\x9b'), std::string::npos);
  EXPECT_NE(out.find("\u2190[2J"), std::string::npos);  // ESC shown as its glyph

  // An unchanged frame with an unchanged cursor must cost no bytes at all, not even a cursor move.
  terminal->Flush(frame, {0, 0}, TCursorShape::Hidden);
  EXPECT_EQ(terminal->LastChangedCells(), 0);
  EXPECT_TRUE(Drain().empty());

  // Attribute 1Eh is colour 14 on colour 1. The PC order swaps red and blue against ANSI, so 14 =
  // 8 + 6 becomes bright 3 (93) and 1 becomes 4 (44).
  frame.At(10, 3) = {U'\u00e9', 0x1E, cpSingle};
  terminal->Flush(frame, {0, 0}, TCursorShape::Hidden);
  EXPECT_EQ(terminal->LastChangedCells(), 1);
  out = Drain();
  EXPECT_NE(out.find("\u00e9"), std::string::npos);
  // Nothing but the one cell's character is written as text; its colours are bright yellow on
  // blue in ANSI order.
  EXPECT_EQ(VisibleText(out), "\u00e9") << testing::PrintToString(out);
  EXPECT_NE(out.find("\x1b[93m\x1b[44m\u00e9"), std::string::npos) << testing::PrintToString(out);
}

TEST_F(NcursesTerminalTest, ReadsKeysEscapeAndMouse) {
  Open();
  std::unique_ptr<TNcursesTerminal> terminal = Create();
  ASSERT_NE(terminal, nullptr);
  ASSERT_TRUE(terminal->HasMouse());
  EXPECT_NE(Drain().find("\x1b[?1006h"), std::string::npos);
  TEvent event;
  EXPECT_EQ(terminal->GetEvent(event, 0), TDriverInput::Nothing);

  // In ESC [15;5~ the 15 is F5 and the modifier 5 is 1 + 4, Ctrl. Both keys arrive in one write,
  // so the second GetEvent must find what the first one left over.
  Type("\x1b[15;5~\x03");
  ASSERT_EQ(terminal->GetEvent(event, 1000), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, kbCtrlF5);
  ASSERT_EQ(terminal->GetEvent(event, 1000), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, kbCtrlC);

  // A lone ESC could also begin a sequence, so it is only reported once its delay has passed; the
  // timeout leaves ample room for that.
  Type("\x1b");
  ASSERT_EQ(terminal->GetEvent(event, 1000), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.KeyCode, kbEsc);

  // SGR mouse reports: M is a press, m a release, and positions count from 1, so 10;5 becomes the
  // cell {9, 4}. No release follows the second press.
  Type("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<0;10;5M");
  const uint16_t what[] = {evMouseDown, evMouseUp, evMouseDown};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(terminal->GetEvent(event, 1000), TDriverInput::Event);
    EXPECT_EQ(event.What, what[i]);
    EXPECT_EQ(event.Mouse.Where, (TPoint{9, 4}));
  }
  EXPECT_TRUE(event.Mouse.DoubleClick);
  // The button is still held: auto repeat follows after the repeat delay.
  ASSERT_EQ(terminal->GetEvent(event, 2000), TDriverInput::Event);
  EXPECT_EQ(event.What, evMouseAuto);
}

TEST_F(NcursesTerminalTest, GivesTheModesBackAtTheEndAndForAShell) {
  Open();
  std::unique_ptr<TNcursesTerminal> terminal = Create();
  ASSERT_NE(terminal, nullptr);
  termios during{};
  tcgetattr(Slave, &during);
  EXPECT_FALSE(during.c_lflag & ECHO);
  EXPECT_FALSE(during.c_lflag & ICANON);
  // Signals stay on for Ctrl-Z, so the interrupt character has to be disabled for Ctrl-C to arrive
  // as a key.
  EXPECT_TRUE(during.c_lflag & ISIG);
  EXPECT_EQ(during.c_cc[VINTR], _POSIX_VDISABLE);
  terminal->Flush(TScreenBuffer(80, 25), {0, 0}, TCursorShape::Hidden);
  Drain();

  terminal->Suspend();
  termios suspended{};
  tcgetattr(Slave, &suspended);
  EXPECT_TRUE(SameModes(suspended, Before));
  std::string out = Drain();
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);

  terminal->Resume();
  EXPECT_NE(Drain().find("\x1b[?1049h"), std::string::npos);
  // The same blank frame as before the suspension: had Resume kept the old picture, the count
  // would be 0 instead of 2000.
  terminal->Flush(TScreenBuffer(80, 25), {0, 0}, TCursorShape::Hidden);
  EXPECT_EQ(terminal->LastChangedCells(), 80 * 25);

  terminal.reset();
  termios after{};
  tcgetattr(Slave, &after);
  EXPECT_TRUE(SameModes(after, Before));
  out = Drain();
  EXPECT_NE(out.find("\x1b[?1006l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
}

TEST_F(NcursesTerminalTest, FollowsTheTerminalSize) {
  Open(20, 6);
  std::unique_ptr<TNcursesTerminal> terminal = Create();
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(terminal->GetSize(), (TPoint{20, 6}));
  terminal->Flush(TScreenBuffer(20, 6), {19, 5}, TCursorShape::Block);

  winsize ws{};
  ws.ws_col = 300;
  ws.ws_row = 100;
  ASSERT_EQ(ioctl(Master, TIOCSWINSZ, &ws), 0);
  // The kernel signals the foreground process group of the resized terminal, and this process does
  // not have the pseudo-terminal as its controlling one, so the test raises the signal itself,
  // after the new size is set.
  raise(SIGWINCH);
  TEvent event;
  ASSERT_EQ(terminal->GetEvent(event, 1000), TDriverInput::Resized);
  EXPECT_EQ(terminal->GetSize(), (TPoint{300, 100}));
  TScreenBuffer big(300, 100);
  // Each cell holds a wide character marked as single, which SafeFrame turns into a blank of the
  // same attribute.
  big.Fill({U'\u4E2D', 0x4F, cpSingle});
  terminal->Flush(big, {299, 99}, TCursorShape::Block);
  // A frame larger than the terminal is cut, not a fault.
  terminal->Flush(TScreenBuffer(400, 200), {0, 0}, TCursorShape::Hidden);
  Drain();
}

}  // namespace

namespace {

// The descriptors open now (without the one that listed them).
std::set<int> OpenDescriptors() {
  std::set<int> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    fds.insert(std::stoi(entry.path().filename().string()));
  }
  // The listing includes the descriptor the iterator itself used. It is closed by now, so F_GETFD
  // fails on it and it is dropped.
  std::erase_if(fds, [](int fd) { return fcntl(fd, F_GETFD) < 0; });
  return fds;
}

TEST_F(NcursesTerminalTest, EveryDescriptorItOpensIsCloseOnExec) {
  Open();
  // Taken after Open, so that the pseudo-terminal's own two descriptors are not counted as added.
  std::set<int> before = OpenDescriptors();
  std::unique_ptr<TNcursesTerminal> terminal = Create();
  ASSERT_NE(terminal, nullptr);
  int added = 0;
  for (int fd : OpenDescriptors()) {
    if (before.count(fd) != 0) {
      continue;
    }
    ++added;
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd << " leaks into children";
  }
  // Its two streams and the wake-up pipe.
  EXPECT_GE(added, 4);
}

TEST_F(NcursesTerminalTest, ItsDescriptorsWakeAWaitAndAHangUpIsReportedAsGone) {
  Open();
  std::unique_ptr<TNcursesTerminal> terminal = Create();
  ASSERT_NE(terminal, nullptr);
  Drain();
  std::vector<int> fds = terminal->InputDescriptors();
  ASSERT_FALSE(fds.empty());
  EXPECT_EQ(fds[0], Slave);
  // No ESC is pending and no button is held, so nothing falls due without input.
  EXPECT_EQ(terminal->MsUntilDue(), -1);
  Type("a");
  pollfd p{fds[0], POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  TEvent event;
  ASSERT_EQ(terminal->GetEvent(event, 0), TDriverInput::Event);
  EXPECT_EQ(event.KeyDown.CharCode(), 'a');

  // The far side closes: the next wait ends at once with Gone, and so does every later one.
  close(Master);
  // Keeps TearDown from closing the same number again.
  Master = -1;
  auto start = std::chrono::steady_clock::now();
  // With no timeout, this call returns only because the hang-up is noticed. The 5000 ms of the
  // next one against the 500 ms limit shows that Gone is repeated without waiting.
  EXPECT_EQ(terminal->GetEvent(event, -1), TDriverInput::Gone);
  EXPECT_EQ(terminal->GetEvent(event, 5000), TDriverInput::Gone);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
