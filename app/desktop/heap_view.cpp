// The idle view and the heap gadget.
#include "app/desktop/heap_view.h"

#include <algorithm>
#include <string>

#include "framework/app/program.h"
#include "framework/core/draw_buffer.h"
#include "framework/menus/status_line.h"
#include "platform/memory_figures.h"
#include "support/keldor_commands.h"

int64_t THeapView::FreeHeap() { return static_cast<int64_t>(FreeHeapBytes()); }

int64_t (*THeapView::FreeMemory)() = THeapView::FreeHeap;
int THeapView::ReadEveryMs = 1000;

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
  CoverStatusLine(true);
  ArmTimer();
}

THeapView::~THeapView() { StopTimer(); }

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

void THeapView::Read() {
  LastFree = FreeMemory();
  LastRead = std::chrono::steady_clock::now();
  HaveRead = true;
}

void THeapView::Draw() {
  if (!HaveRead) {
    Read();
  }
  std::string digits = FigureText(LastFree, Size.X);
  if (static_cast<int>(digits.size()) < Size.X) {
    digits.insert(0, static_cast<std::size_t>(Size.X) - digits.size(), ' ');
  }
  Shown = digits;
  TDrawBuffer b(Size.X);
  b.MoveStr(0, digits, static_cast<uint8_t>(GetColor(2)), Size.X);
  WriteLine(0, 0, Size.X, 1, b);
}

void THeapView::Update() {
  if (HaveRead &&
      std::chrono::steady_clock::now() - LastRead < std::chrono::milliseconds(ReadEveryMs)) {
    return;
  }
  Read();
  std::string digits = FigureText(LastFree, Size.X);
  if (static_cast<int>(digits.size()) < Size.X) {
    digits.insert(0, static_cast<std::size_t>(Size.X) - digits.size(), ' ');
  }
  if (digits != Shown) {
    CoverStatusLine(true);
    DrawView();
  }
}

void THeapView::SetState(uint16_t aState, bool enable) {
  TIdleView::SetState(aState, enable);
  if ((aState & sfVisible) != 0) {
    CoverStatusLine(enable);
    if (enable) {
      ArmTimer();
    } else {
      StopTimer();
    }
  }
}

// While it shows, the status line's hint ends before the view (whose cells lie in front of the
// line) and one blank before the figure's first digit: a short figure's own leading blanks
// part them, so the hint gets the cell that a full-width figure needs for the blank.
void THeapView::CoverStatusLine(bool cover) {
  TStatusLine* line = TProgram::StatusLine;
  if (line == nullptr) {
    return;
  }
  int covered = 0;
  if (cover) {
    if (!HaveRead) {
      Read();
    }
    const int figure =
        std::min(static_cast<int>(FigureText(LastFree, Size.X).size()), std::max(Size.X, 0));
    const int last_hint_cell = std::min(Origin.X - 1, Origin.X + Size.X - figure - 2);
    covered = line->Origin.X + line->Size.X - last_hint_cell - 1;
  }
  if (covered != line->CoveredRight) {
    line->CoveredRight = covered;
    line->DrawView();
  }
}

void THeapView::ArmTimer() {
  StopTimer();
  if (TProgram::Application == nullptr || (State & sfVisible) == 0) {
    return;
  }
  // The timer only wakes the loop; the idle pass that follows brings Update.
  Timer = TProgram::Application->StartTimer(ReadEveryMs > 0 ? ReadEveryMs : 1000, [this] {
    Timer = 0;
    ArmTimer();
  });
}

void THeapView::StopTimer() {
  if (Timer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(Timer);
  }
  Timer = 0;
}

TRect HeapViewBounds(TRect r) {
  r.B.X -= 1;
  r.A.X = r.B.X - 9;
  r.A.Y = r.B.Y - 1;
  return r;
}
