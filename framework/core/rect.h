// A rectangle of screen cells from corner A (inclusive) to corner B (exclusive), the bounds of
// every view. Empty when it has no cell. The operations change the rectangle in place, as views
// compute their extents, clips and tiles step by step.
#pragma once

#include <algorithm>

#include "framework/core/point.h"

struct TRect {
  TPoint A;
  TPoint B;

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : A{ax, ay}, B{bx, by} {}
  TRect(TPoint a, TPoint b) : A(a), B(b) {}

  // Shifts the whole rectangle.
  void Move(int dx, int dy) {
    A.X += dx;
    A.Y += dy;
    B.X += dx;
    B.Y += dy;
  }
  // Moves A up-left and B down-right by the amounts (shrinks for negative amounts).
  void Grow(int dx, int dy) {
    A.X -= dx;
    A.Y -= dy;
    B.X += dx;
    B.Y += dy;
  }
  // Keeps only the cells that also lie in R; an empty result is normalised to A == B.
  void Intersect(const TRect& r) {
    A.X = std::max(A.X, r.A.X);
    A.Y = std::max(A.Y, r.A.Y);
    B.X = std::min(B.X, r.B.X);
    B.Y = std::min(B.Y, r.B.Y);
    if (Empty()) {
      B = A;
    }
  }
  // Grows to the smallest rectangle holding both.
  void Union(const TRect& r) {
    A.X = std::min(A.X, r.A.X);
    A.Y = std::min(A.Y, r.A.Y);
    B.X = std::max(B.X, r.B.X);
    B.Y = std::max(B.Y, r.B.Y);
  }
  bool Contains(TPoint p) const { return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y; }
  bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
  TPoint Size() const { return B - A; }
  friend bool operator==(const TRect& a, const TRect& b) = default;
};
