// Screen coordinates: a point is a column (X) and a row (Y), counted from the top-left corner
// of whatever view they are local to. Views, events and the screen buffer all use it.
#pragma once

struct TPoint {
  int X = 0;
  int Y = 0;

  TPoint& operator+=(TPoint o) {
    X += o.X;
    Y += o.Y;
    return *this;
  }
  TPoint& operator-=(TPoint o) {
    X -= o.X;
    Y -= o.Y;
    return *this;
  }
  friend TPoint operator+(TPoint a, TPoint b) { return a += b; }
  friend TPoint operator-(TPoint a, TPoint b) { return a -= b; }
  friend bool operator==(TPoint a, TPoint b) = default;
};
