// TScroller, a view onto a larger area: Delta is the top-left corner shown, Limit the area's
// size. It follows its scroll bars (cmScrollBarChanged) and sets their ranges from Limit and its
// own size; the bars are shown only while the scroller is active and selected.
#pragma once

#include "framework/views/view.h"

class TScrollBar;

class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  explicit TScroller(TStream& s);

  void Store(TStream& s) const override;
  void ChangeBounds(const TRect& bounds) override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // Takes Delta from the scroll bars and redraws when it changed.
  virtual void ScrollDraw();
  void ScrollTo(int x, int y);
  void SetLimit(int x, int y);

  TScrollBar* HScrollBar = nullptr;
  TScrollBar* VScrollBar = nullptr;
  TPoint Delta;
  TPoint Limit;

 protected:
  void CheckDraw();
  int DrawLock = 0;
  bool DrawFlag = false;
};
