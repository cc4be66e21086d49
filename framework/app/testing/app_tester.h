// A test application on a memory terminal: tests push keys, text and mouse actions, let the
// application handle them (Run: RunUntilIdle), and read the screen back as text and attributes.
// The tester builds a plain TApplication unless a test starts its own program type first
// (Start<TMyApp>(args...), constructed as TMyApp(terminal, args...)).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/app/program.h"
#include "framework/terminal/memory_terminal.h"

class TAppTester {
 public:
  explicit TAppTester(int width = 80, int height = 25);
  ~TAppTester();

  template <class T, class... Args>
  T& Start(Args&&... args) {
    Program.reset();
    auto app = std::make_unique<T>(Terminal, std::forward<Args>(args)...);
    T& ref = *app;
    Program = std::move(app);
    Program->Initialize();
    return ref;
  }
  TProgram& App();

  void Key(uint16_t keyCode, uint16_t controlKeyState = 0) {
    Terminal.PushKey(keyCode, controlKeyState);
  }
  void Type(std::string_view text) { Terminal.PushText(text); }
  void Click(TPoint where) { Terminal.PushClick(where); }
  void DoubleClick(TPoint where) { Terminal.PushDoubleClick(where); }
  // Press at FROM, move to TO, release there.
  void Drag(TPoint from, TPoint to);
  void Command(uint16_t command);
  void Resize(int width, int height) { Terminal.SetSize(width, height); }
  // Handles everything pushed so far and renders.
  void Run();
  // Runs ACTION (which may open a modal view) on the pushed input, then handles the rest.
  void Run(const std::function<void()>& action) { App().RunUntilIdle(action); }

  std::string Row(int y) const { return Terminal.RowText(y); }
  std::string Screen() const { return Terminal.Text(); }
  uint8_t Attr(int x, int y) const { return Terminal.AttrAt(x, y); }

  TMemoryTerminal Terminal;
  std::unique_ptr<TProgram> Program;
};
