// TDeskTop, the group that holds the windows in front of a background (background.h). It
// arranges its tileable windows (ofTileable): Tile lays them out in a near-square grid of columns
// and rows, Cascade stacks them one cell right and down from the previous, starting again at the
// top-left when the steps run out; when even one window cannot fit, nothing moves and TileError
// is called. cmNext and cmPrev cycle through the windows.
#pragma once

#include "framework/views/group.h"

class TBackground;

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);
  explicit TDeskTop(TStream& s);

  void Store(TStream& s) const override;
  void HandleEvent(TEvent& event) override;

  void Cascade(const TRect& r);
  void Tile(const TRect& r);
  virtual void TileError();

  TBackground* Background = nullptr;
  // Tile lays windows out column by column when true, row by row when false.
  static bool TileColumnsFirst;
};
