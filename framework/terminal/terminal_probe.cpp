// A small program that shows the ncursesw terminal at work, for the end-to-end test: it draws
// a box with a text, then reports each key and mouse event it receives in the box and in a log
// file (the first argument), until it reads Alt-X or Esc. It is no part of keldor.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/draw_buffer.h"
#include "framework/core/keys.h"
#include "framework/terminal/ncurses_terminal.h"

namespace {

void PutText(TScreenBuffer& screen, int x, int y, const std::string& text, uint8_t attr) {
  if (y < 0 || y >= screen.Height()) {
    return;
  }
  TDrawBuffer line(screen.Width());
  int cells = line.MoveStr(0, text, attr, screen.Width() - x);
  for (int i = 0; i < cells && x + i < screen.Width(); ++i) {
    screen.At(x + i, y) = line[i];
  }
}

void DrawBox(TScreenBuffer& screen, int width, int height, const std::string& message) {
  screen.Fill({U' ', 0x17, cpSingle});
  std::string top = "\u250c";
  std::string middle = "\u2502";
  std::string bottom = "\u2514";
  for (int i = 2; i < width; ++i) {
    top += "\u2500";
    middle += " ";
    bottom += "\u2500";
  }
  top += "\u2510";
  middle += "\u2502";
  bottom += "\u2518";
  PutText(screen, 0, 0, top, 0x1F);
  for (int y = 1; y + 1 < height; ++y) {
    PutText(screen, 0, y, middle, 0x1F);
  }
  PutText(screen, 0, height - 1, bottom, 0x1F);
  PutText(screen, 2, 1, "Keldor terminal probe", 0x1E);
  PutText(screen, 2, 2, message, 0x1F);
}

}  // namespace

int main(int argc, char** argv) {
  FILE* log = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
  std::unique_ptr<TNcursesTerminal> terminal = TNcursesTerminal::Create();
  if (terminal == nullptr) {
    std::fprintf(stderr, "terminal_probe: no terminal\n");
    return 1;
  }
  TPoint size = terminal->GetSize();
  TScreenBuffer screen(size.X, size.Y);
  std::string message = "ready";
  if (log != nullptr) {
    std::fprintf(log, "ready %dx%d colours %d mouse %d pid %d\n", size.X, size.Y,
                 terminal->ColorCount(), terminal->HasMouse() ? 1 : 0, static_cast<int>(getpid()));
    std::fflush(log);
  }
  for (;;) {
    DrawBox(screen, size.X < 40 ? size.X : 40, size.Y < 8 ? size.Y : 8, message);
    terminal->Flush(screen, {2, 3}, TCursorShape::Underline);
    TEvent event;
    TDriverInput input = terminal->GetEvent(event, -1);
    char text[128] = {};
    if (input == TDriverInput::Resized || input == TDriverInput::Resumed) {
      size = terminal->GetSize();
      screen.Resize(size.X, size.Y);
      std::snprintf(text, sizeof text, "%s %dx%d",
                    input == TDriverInput::Resized ? "resized" : "resumed", size.X, size.Y);
    } else if (input != TDriverInput::Event) {
      continue;
    } else if (event.What == evKeyDown) {
      std::snprintf(text, sizeof text, "key %04X", event.KeyDown.KeyCode);
    } else if (event.What & (evMouseDown | evMouseUp)) {
      std::snprintf(text, sizeof text, "mouse %s %d,%d buttons %d%s",
                    event.What == evMouseDown ? "down" : "up", event.Mouse.Where.X,
                    event.Mouse.Where.Y, event.Mouse.Buttons,
                    event.Mouse.DoubleClick ? " double" : "");
    } else {
      continue;
    }
    message = text;
    if (log != nullptr) {
      std::fprintf(log, "%s\n", text);
      std::fflush(log);
    }
    // Alt-K crashes on purpose, so that the test sees the terminal restored after SIGABRT.
    if (input == TDriverInput::Event && event.What == evKeyDown &&
        event.KeyDown.KeyCode == kbAltK) {
      std::abort();
    }
    if (input == TDriverInput::Event && event.What == evKeyDown &&
        (event.KeyDown.KeyCode == kbAltX || event.KeyDown.KeyCode == kbEsc)) {
      break;
    }
  }
  terminal.reset();
  if (log != nullptr) {
    std::fprintf(log, "done\n");
    std::fclose(log);
  }
  return 0;
}
