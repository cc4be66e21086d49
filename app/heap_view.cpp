// The idle view and the heap gadget.
#include "app/heap_view.h"

#include <string>

#include "app/keldor_commands.h"
#include "framework/core/draw_buffer.h"
#include "platform/memory_figures.h"

int64_t THeapView::FreeHeap() { return static_cast<int64_t>(FreeHeapBytes()); }

int64_t (*THeapView::FreeMemory)() = THeapView::FreeHeap;

TIdleView::TIdleView(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }

void TIdleView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmIdleUpdate) {
    Update();
  }
}

THeapView::THeapView(const TRect& bounds) : TIdleView(bounds) {
  GrowMode = gfGrowAll;
  // Clicks on the status line's row next to it must not select it or open anything.
  EventMask = evBroadcast;
}

// The figure in bytes when it fits the view; else in kilobytes, megabytes or gigabytes with the
// unit's letter. A byte count cut to the view's width would show a wrong number, and free memory
// here runs to many gigabytes, far more digits than the view has.
std::string THeapView::FigureText(int64_t bytes, int width) {
  std::string text = std::to_string(bytes);
  for (const char* unit : {"K", "M", "G", "T"}) {
    if (static_cast<int>(text.size()) <= width) {
      break;
    }
    bytes /= 1024;
    text = std::to_string(bytes) + unit;
  }
  return text;
}

void THeapView::Draw() {
  LastFree = FreeMemory();
  std::string digits = FigureText(LastFree, Size.X);
  if (static_cast<int>(digits.size()) < Size.X) {
    digits.insert(0, static_cast<std::size_t>(Size.X) - digits.size(), ' ');
  }
  TDrawBuffer b(Size.X);
  b.MoveStr(0, digits, static_cast<uint8_t>(GetColor(2)), Size.X);
  WriteLine(0, 0, Size.X, 1, b);
}

void THeapView::Update() {
  if (FreeMemory() != LastFree) {
    DrawView();
  }
}

TRect HeapViewBounds(TRect r) {
  r.B.X -= 1;
  r.A.X = r.B.X - 9;
  r.A.Y = r.B.Y - 1;
  return r;
}
