// TStatusLine, the application's bottom row: the items of the status definition whose help-context
// range holds the help context of the top view (the focused chain, or an open menu's highlighted
// item), drawn as " ~F1~ Help  ~Alt-X~ Exit ..." with the key names highlighted and items whose
// command is disabled dimmed, followed by Hint(helpCtx) behind a vertical line when that is not
// empty. It sees keys before the focused view and turns an item's key into its command, also for
// items without text, which only bind a key. The application calls Update on every idle pass.
// A notice (a cmStatusNotice broadcast, or ShowNotice) covers the line until the next key or
// ClearNotice; the program clears it after NoticeMs as well.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/palette.h"
#include "framework/menus/status_def.h"
#include "framework/views/view.h"

class TStatusLine : public TView {
 public:
  // The line owns ADEFS and everything chained to it.
  TStatusLine(const TRect& bounds, TStatusDef& aDefs);
  TStatusLine(const TRect& bounds, TStatusDef* aDefs);
  // Loads the definitions that Store wrote.
  explicit TStatusLine(TStream& s);
  ~TStatusLine() override;

  void Store(TStream& s) const override;

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The text shown after the items for AHELPCTX; empty for none. One too long for its room is
  // cut and ends with "…" in the room's last cell.
  virtual std::string Hint(uint16_t aHelpCtx);
  // The cells a hint has after the shown items, the line and its blank, up to CoveredRight:
  // what a hint made from the program's state can fit itself to; 0 when there is no room.
  int HintRoom() const;
  // Follows the help context of the top view: picks the matching definition and redraws when
  // the context changed.
  void Update();
  void ShowNotice(std::string text);
  void ClearNotice();
  const std::string& Notice() const { return NoticeText; }

  // How long the program leaves a notice standing when no key comes.
  int NoticeMs = 4000;
  // Cells at the line's right end that a view in front of it covers (a clock, a memory figure),
  // with the blank that parts them from the hint: the hint ends before them instead of running
  // on under that view.
  int CoveredRight = 0;

  TStatusDef* Defs = nullptr;
  TStatusItem* Items = nullptr;

 protected:
  // Items of the definition that covers HelpCtx (none when no definition does).
  void FindItems();
  // The shown item at LOCAL (this view's coordinates), or null.
  TStatusItem* ItemMouseIsIn(TPoint local) const;

 private:
  void Init();
  // The item drawn as pressed while the mouse button is held on it.
  TStatusItem* Selected = nullptr;
  std::string NoticeText;
};

class TGroup;

// The event loop's pre-routing: a key, or a press on LINE where it is ROOT's front-most view
// under the mouse, reaches LINE before anybody else, so that its keys work in every modal state.
void RouteToStatusLineFirst(TGroup& root, TStatusLine* line, TEvent& event);
