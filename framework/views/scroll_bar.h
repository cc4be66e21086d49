// TScrollBar, a horizontal or vertical bar with two arrows, page areas and a thumb that shows
// Value between Min and Max. Clicks and drags change the value; so do keys when the bar takes
// them (a window's standard bars with sbHandleKeyboard, in post-process). Each change of Value is
// broadcast to the owner as cmScrollBarChanged, each click as cmScrollBarClicked, so the scroller
// or list viewer it belongs to can follow.
#pragma once

#include "framework/views/view.h"

// Parts of a scroll bar (what a click hit).
enum : int {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8,
};

class TScrollBar : public TView {
 public:
  // Vertical when BOUNDS is one column wide, else horizontal.
  explicit TScrollBar(const TRect& bounds);
  explicit TScrollBar(TStream& s);

  void Store(TStream& s) const override;
  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  // Called when Value changed; broadcasts cmScrollBarChanged.
  virtual void ScrollDraw();
  // The change of Value that a click on PART makes.
  virtual int ScrollStep(int part);
  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void SetRange(int aMin, int aMax);
  void SetStep(int aPgStep, int aArStep);
  void SetValue(int aValue);

  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;

 private:
  bool Vertical() const { return Size.X == 1; }
  // The thumb's position along the bar (1 .. length - 2).
  int GetPos() const;
  // The bar's length along its direction, at least 3.
  int GetSize() const;
  int PartAt(TPoint mouse, int pos) const;
  void DrawPos(int pos);
  // While a drag of the thumb is shown, the position drawn instead of GetPos(); -1: none.
  int DragPos = -1;
};
