// TIdleView, a view that refreshes itself on the application's idle broadcast (cmIdleUpdate),
// and THeapView, the gadget on the status line's row that shows the free heap in bytes. The
// application (keldor_app.h) inserts one heap view in front of the status line; Options|Heap
// view (screen_settings.h) hides and shows it. The figure is platform/memory_figures.h's. The
// event loop sleeps while nothing happens, so a shown heap view keeps a timer of the loop that
// wakes it once a second; it reads the figure at most that often and draws only when the text
// it shows changes, so an idle Keldor writes nothing to the terminal while the text stays.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "framework/views/view.h"

class TIdleView : public TView {
 public:
  // Accepts broadcasts besides the view's usual events.
  explicit TIdleView(const TRect& bounds);

  // Update on cmIdleUpdate, after the view's own handling.
  void HandleEvent(TEvent& event) override;
  virtual void Update() {}
};

class THeapView : public TIdleView {
 public:
  // Keeps its size and its distance from the owner's bottom-right corner; takes no focus and
  // ignores the mouse.
  explicit THeapView(const TRect& bounds);
  ~THeapView() override;

  // The free heap as decimal digits, right-aligned in the view's width (a longer figure keeps
  // its leading digits), in colour 2 of the owner's palette.
  void Draw() override;
  // Reads the figure when ReadEveryMs have passed since the last reading, and draws anew when
  // its text differs from the text shown.
  void Update() override;
  // Showing starts the once-a-second timer, hiding stops it.
  void SetState(uint16_t aState, bool enable) override;

  // The figure of the last reading; 0 before the first.
  int64_t LastFree = 0;

  // Where the figure comes from: the free heap of platform/memory_figures.h (tests that read
  // the screen whole hold it still).
  static int64_t (*FreeMemory)();
  // The period of the timer and the least time between two readings (1000; tests set 0 to
  // read at every idle pass).
  static int ReadEveryMs;
  // BYTES as shown in WIDTH cells: plain digits, or a whole number of K, M, G or T.
  static std::string FigureText(int64_t bytes, int width);
  static int64_t FreeHeap();

 private:
  void Read();
  void CoverStatusLine(bool cover);
  void ArmTimer();
  void StopTimer();

  bool HaveRead = false;
  std::chrono::steady_clock::time_point LastRead;
  std::string Shown;
  int Timer = 0;
};

// The heap view's bounds for an application of extent R: the bottom row, 9 cells, ending one
// column before the right edge.
TRect HeapViewBounds(TRect r);
