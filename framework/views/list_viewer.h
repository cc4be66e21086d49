// TListViewer, a list of Range items in NumCols columns separated by "│", with a focused item
// (Focused) and the first item shown (TopItem). Keys and the mouse move the focus; a double
// click or Space selects the focused item (cmListItemSelected to the owner); Enter is left to
// the owner, so that in a dialog it still presses the default button. Derived
// types say what an item shows (GetText) and whether it is marked (IsSelected). Like a
// scroller, it follows its scroll bars and keeps them up to date.
#pragma once

#include <string>

#include "framework/views/view.h"

class TScrollBar;

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  explicit TListViewer(TStream& s);

  void Store(TStream& s) const override;
  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  virtual void FocusItem(int item);
  // As FocusItem, clamped to 0 .. Range - 1 (nothing when the list is empty).
  void FocusItemNum(int item);
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item);
  virtual void SelectItem(int item);
  void SetRange(int aRange);

  TScrollBar* HScrollBar = nullptr;
  TScrollBar* VScrollBar = nullptr;
  int NumCols = 1;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;
};
