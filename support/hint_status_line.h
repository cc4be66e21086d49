// THintStatusLine, the status line that shows a hint for the focused menu item or control: the
// framework's status line (framework/menus/status_line.h) with a string list of hints keyed by
// help context, and TStatusMessage, the line of text laid over the status line while a long
// operation (reading or writing the desktop file) runs. The program reads its status line from
// the resource ("StatusLine", type 20000, stored without a list) and ties the "Hints" list to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/controls/static_text.h"
#include "framework/menus/status_line.h"
#include "framework/objects/string_list.h"

class THintStatusLine : public TStatusLine {
 public:
  // The resource builder makes the stored status line this way; the program only loads one.
  THintStatusLine(const TRect& bounds, TStatusDef* aDefs) : TStatusLine(bounds, aDefs) {}
  // The status line's stored form, then the hint list as a stream object (null for none). A
  // stored object that is not a string list is a damaged form (stReadError).
  explicit THintStatusLine(TStream& s);
  // Disposes of HintList.
  ~THintStatusLine() override;

  void Store(TStream& s) const override;
  // HintSource's text for AHELPCTX, else HintList's; empty when neither has one.
  std::string Hint(uint16_t aHelpCtx) override;

  // Asked first: a hint made from the program's state (the focused result window's search); an
  // empty answer leaves the hint to the list.
  std::function<std::string(uint16_t)> HintSource;

  // Owned; replace it only through SetHintList, which disposes of the old one.
  TStringList* HintList = nullptr;
  void SetHintList(TStringList* aList);
};

class TStatusMessage : public TStaticText {
 public:
  // Takes the bounds of the application's status line (an empty rectangle when there is none)
  // and follows all four edges of its owner.
  explicit TStatusMessage(std::string_view aText);

  // Both colours are the status line's normal text.
  const TPalette& GetPalette() const override;
};

// Registers THintStatusLine under 20000.
bool RegisterHintStatusLine();
