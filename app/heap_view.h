// TIdleView, a view that refreshes itself on the application's idle broadcast (cmIdleUpdate),
// and THeapView, the gadget on the status line's row that shows the free heap in bytes. The
// application (keldor_app.h) inserts one heap view in front of the status line; Options|Heap
// view (screen_settings.h) hides and shows it. The figure is platform/memory_figures.h's.
#pragma once

#include <cstdint>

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

  // The free heap as decimal digits, right-aligned in the view's width (a longer figure keeps
  // its leading digits), in colour 2 of the owner's palette.
  void Draw() override;
  // Draws anew when the free heap differs from the figure last shown.
  void Update() override;

  // The figure of the last drawing; 0 before the first.
  int64_t LastFree = 0;

  // Where the figure comes from: the free heap of platform/memory_figures.h (tests that read
  // the screen whole hold it still).
  static int64_t (*FreeMemory)();
  // BYTES as shown in WIDTH cells: plain digits, or a whole number of K, M, G or T.
  static std::string FigureText(int64_t bytes, int width);
  static int64_t FreeHeap();
};

// The heap view's bounds for an application of extent R: the bottom row, 9 cells, ending one
// column before the right edge.
TRect HeapViewBounds(TRect r);
