// TBackground, the desktop's back-most view: its whole area filled with one pattern character.
#pragma once

#include "framework/views/view.h"

inline constexpr char32_t DefaultBackgroundPattern = U'░';

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char32_t aPattern);
  explicit TBackground(TStream& s);

  void Store(TStream& s) const override;
  void Draw() override;
  const TPalette& GetPalette() const override;

  char32_t Pattern;
};
