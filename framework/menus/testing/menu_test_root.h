// The testing root (framework/views/testing/test_root.h) as menu tests use it: a screen-sized
// group that owns a menu bar, a status line and a focusable view with a help context, fed by
// the test's input. What the program's loop does for menus comes from the same code: keys (and
// presses on the status line) meet the status line first (RouteToStatusLineFirst), the idle step
// updates the status line and announces command-set changes, and the frame is rendered before
// each look for input. Commands that nobody handled are recorded instead of acted on. Steps of
// the input may be actions, run when a modal loop (an open menu) asks for its next event, so a
// test can look at the screen while a menu is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "framework/views/testing/test_root.h"

class TMenuTestRoot : public TTestRoot {
 public:
  // Takes ownership of the bar and the line (either may be null); places the bar on the top row
  // and the line on the bottom row.
  TMenuTestRoot(TMenuBar* bar, TStatusLine* line, int width = 80, int height = 25);

  void GetEvent(TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  void Idle() override;

  // The column where TEXT starts in row Y; -1 when it is not there.
  int ColumnOf(const std::string& text, int y) const;

  TMenuBar* MenuBar;
  TStatusLine* StatusLine;
  // The focused view whose help context the status line follows.
  TView* Focused;
  // Commands that reached the root unhandled, in order.
  std::vector<uint16_t> Commands;
  // Set when a modal loop asked for an event after the input ran out (a menu that did not close).
  bool& Starved;
};

// The application palette's menu entries (2..7) as the tests' root palette maps them.
inline constexpr uint8_t kMenuNormal = 0x70;
inline constexpr uint8_t kMenuDisabled = 0x78;
inline constexpr uint8_t kMenuShortcut = 0x74;
inline constexpr uint8_t kMenuSelected = 0x20;
inline constexpr uint8_t kMenuSelectedDisabled = 0x28;
inline constexpr uint8_t kMenuShortcutSelected = 0x24;
