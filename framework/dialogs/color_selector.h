// The colour dialog's small views: TColorSelector shows 16 (foreground) or 8 (background) colour
// swatches "███", four to a row, and marks the chosen one; TMonoSelector offers the four
// monochrome attributes as radio buttons; TColorDisplay shows a sample text in the colour being
// edited. They talk to each other only through broadcasts in their owner (the dialog,
// color_dialog.h): a selector announces cmColorForegroundChanged / cmColorBackgroundChanged with
// the colour in InfoLong, the display applies it to the palette entry it edits, and announces the
// entry's whole attribute with cmColorSet, which the selectors follow.
#pragma once

#include <cstdint>
#include <string>

#include "framework/controls/cluster.h"
#include "framework/views/view.h"

class TColorSelector : public TView {
 public:
  enum TColorSel : uint8_t { csBackground = 0, csForeground = 1 };

  TColorSelector(const TRect& bounds, TColorSel aSelType);
  explicit TColorSelector(TStream& s);

  // Stored form: TView's, then Color and SelType (8 bits each).
  void Store(TStream& s) const override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;

  int MaxColor() const { return SelType == csForeground ? 15 : 7; }

  uint8_t Color = 0;
  TColorSel SelType = csForeground;

 private:
  void ColorChanged();
};

class TMonoSelector : public TCluster {
 public:
  explicit TMonoSelector(const TRect& bounds);
  explicit TMonoSelector(TStream& s);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  bool Mark(int item) override;
  void Press(int item) override;
  void MovedTo(int item) override;
  // The selector carries no data of its own; the dialog's palette is the data.
  std::size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}

 private:
  void NewColor();
};

class TColorDisplay : public TView {
 public:
  TColorDisplay(const TRect& bounds, std::string aText);
  explicit TColorDisplay(TStream& s);

  // Stored form: TView's, then Text as a counted string.
  void Store(TStream& s) const override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Makes *ACOLOR the attribute shown and edited, and tells the selectors (cmColorSet).
  virtual void SetColor(uint8_t* aColor);

  uint8_t* Color = nullptr;
  std::string Text;
};

class TGroup;

// Sends the broadcast COMMAND with VALUE in InfoLong and INFO in InfoPtr through OWNER (if any).
void ColorBroadcast(TGroup* owner, uint16_t command, long value, void* info = nullptr);

// The attributes the monochrome selector offers: normal, highlight, underline, inverse.
inline constexpr uint8_t MonoColors[4] = {0x07, 0x0F, 0x01, 0x70};

// Registers the colour dialog's stored types (selectors, display, lists and the dialog); true when
// the registry accepted them all.
bool RegisterColorSelectors();
