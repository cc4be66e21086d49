// TCluster, a column-wise group of items with "~" hot keys in one view: TCheckBoxes and
// TRadioButtons (cluster_kinds.h) differ only in the marker they draw and in what a press does to
// Value. Items fill the view's rows top to bottom, then the next column, each column as wide as
// its longest item. Sel is the item with the focus. Keys: Up/Down move through the items, Left/
// Right jump a column, Space presses Sel, the hot key (Alt+letter, or the plain letter when the
// cluster is focused or in post-process) moves to its item and presses it; a click presses the
// item under the mouse. Its data is the 16-bit Value, little-endian.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/views/view.h"

class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> aStrings);
  TCluster(const TRect& bounds, std::initializer_list<std::string_view> aStrings);
  explicit TCluster(TStream& s);

  void Store(TStream& s) const override;

  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // What the kinds define: whether ITEM shows marked, and what pressing it does.
  virtual bool Mark(int item);
  virtual void Press(int item);
  // Called when the focus moves to ITEM by the keyboard (radio buttons follow it).
  virtual void MovedTo(int item);

  // The column where ITEM starts and the row it is in.
  int Column(int item) const;
  int Row(int item) const;
  // The item at the local point P, or -1.
  int FindSel(TPoint p) const;
  int ItemCount() const { return static_cast<int>(Strings.size()); }

  uint16_t Value = 0;
  int Sel = 0;
  std::vector<std::string> Strings;

 protected:
  // Draws every item as ICON (a 5-cell text such as " [ ] ") with MARKER's character for the
  // item's mark (index 0 unmarked, 1 marked) at the icon's third cell.
  void DrawBox(std::string_view icon, const char32_t marker[2]);

 private:
  void MoveSel(int item);
};
