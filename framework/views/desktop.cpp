// TDeskTop's window arrangement and window cycling. Tile places the front-most window last, so
// the back-most tileable window takes the top-left cell of the grid; Cascade gives the
// front-most window the largest offset.
#include "framework/views/desktop.h"

#include <algorithm>
#include <cstdlib>

#include "framework/core/commands.h"
#include "framework/objects/stream.h"
#include "framework/views/background.h"

bool TDeskTop::TileColumnsFirst = false;

namespace {

bool Tileable(const TView* p) {
  return (p->Options & ofTileable) != 0 && (p->State & sfVisible) != 0;
}

int ISqr(int n) {
  int a = 2;
  int b = n / a;
  while (std::abs(a - b) > 1) {
    a = (a + b) / 2;
    b = n / a;
  }
  return a < b ? a : b;
}

// Splits N into X columns and Y rows as near to a square as whole numbers allow.
void MostEqualDivisors(int n, int& x, int& y, bool favorY) {
  int i = ISqr(n);
  if (n % i != 0 && n % (i + 1) == 0) {
    ++i;
  }
  if (i < n / i) {
    i = n / i;
  }
  if (favorY) {
    x = n / i;
    y = i;
  } else {
    y = n / i;
    x = i;
  }
}

int DividerLoc(int lo, int hi, int num, int pos) { return (hi - lo) * pos / num + lo; }

// The cell of window POS (0 = top-left) in a grid of COLS x ROWS over R, where the last
// LEFTOVER columns hold one window more.
TRect TileRect(int pos, const TRect& r, int cols, int rows, int leftOver) {
  int d = (cols - leftOver) * rows;
  int x;
  int y;
  int rowsHere = rows;
  if (pos < d) {
    x = pos / rows;
    y = pos % rows;
  } else {
    rowsHere = rows + 1;
    x = (pos - d) / rowsHere + (cols - leftOver);
    y = (pos - d) % rowsHere;
  }
  return TRect(DividerLoc(r.A.X, r.B.X, cols, x), DividerLoc(r.A.Y, r.B.Y, rowsHere, y),
               DividerLoc(r.A.X, r.B.X, cols, x + 1), DividerLoc(r.A.Y, r.B.Y, rowsHere, y + 1));
}

}  // namespace

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), DefaultBackgroundPattern);
  Insert(Background);
}

TDeskTop::TDeskTop(TStream& s) : TGroup(s) { GetSubViewPtr(s, Background); }

void TDeskTop::Store(TStream& s) const {
  TGroup::Store(s);
  PutSubViewPtr(s, Background);
}

void TDeskTop::Cascade(const TRect& r) {
  int count = 0;
  TView* last = nullptr;
  ForEach([&](TView* p) {
    if (Tileable(p)) {
      ++count;
      last = p;
    }
  });
  if (count == 0) {
    return;
  }
  // Each step moves a window one cell right and down; the back-most window's smallest size
  // says how many steps the area has. With more windows than steps the staircase starts again
  // at the top-left corner, so every window is still moved and the front-most stays on top.
  TPoint min;
  TPoint max;
  last->SizeLimits(min, max);
  int steps = std::min(r.B.X - r.A.X - min.X, r.B.Y - r.A.Y - min.Y);
  if (steps < 1) {
    TileError();
    return;
  }
  int index = count;
  Lock();
  ForEach([&](TView* p) {
    if (Tileable(p)) {
      --index;
      TRect nr = r;
      nr.A.X += index % steps;
      nr.A.Y += index % steps;
      p->Locate(nr);
    }
  });
  Unlock();
}

void TDeskTop::Tile(const TRect& r) {
  int count = 0;
  ForEach([&](TView* p) {
    if (Tileable(p)) {
      ++count;
    }
  });
  if (count == 0) {
    return;
  }
  int cols;
  int rows;
  MostEqualDivisors(count, cols, rows, !TileColumnsFirst);
  if ((r.B.X - r.A.X) / cols == 0 || (r.B.Y - r.A.Y) / rows == 0) {
    TileError();
    return;
  }
  int leftOver = count % cols;
  int pos = count - 1;
  Lock();
  ForEach([&](TView* p) {
    if (Tileable(p) && pos >= 0) {
      TRect nr = TileRect(pos, r, cols, rows, leftOver);
      p->Locate(nr);
      --pos;
    }
  });
  Unlock();
}

void TDeskTop::TileError() {}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) {
    return;
  }
  switch (event.Message.Command) {
    case cmNext:
      FocusNext(false);
      break;
    case cmPrev:
      if (Current != nullptr && Valid(cmReleasedFocus)) {
        Current->PutInFrontOf(Background);
      }
      break;
    default:
      return;
  }
  ClearEvent(event);
}
