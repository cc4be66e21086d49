// TLabel, the static text in front of a control: its "~" hot key (Alt+letter, or the plain letter
// in post-process) and a click on it focus the linked control, and it is drawn light while that
// control has the focus. The link is stored as the control's index in the owner.
#pragma once

#include <string_view>

#include "framework/controls/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view aText, TView* aLink);
  explicit TLabel(TStream& s);

  void Store(TStream& s) const override;

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  TView* Link = nullptr;
  bool Light = false;

 private:
  void FocusLink(TEvent& event);
};
