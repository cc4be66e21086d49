// See app_tester.h.
#include "framework/app/testing/app_tester.h"

// Input is queued on the memory terminal or put as an event; Run then lets the program, started on
// first use, handle it.
TAppTester::TAppTester(int width, int height) : Terminal(width, height) {}

// The program was built on Terminal, so it goes first.
TAppTester::~TAppTester() { Program.reset(); }

TProgram& TAppTester::App() {
  if (Program == nullptr) {
    Start<TApplication>();
  }
  return *Program;
}

void TAppTester::Drag(TPoint from, TPoint to) {
  Terminal.PushMouse(evMouseDown, from);
  Terminal.PushMouse(evMouseMove, to);
  Terminal.PushMouse(evMouseUp, to);
}

void TAppTester::Command(uint16_t command) { App().PutEvent(TEvent::Command(command)); }

void TAppTester::Run() { App().RunUntilIdle(); }
