// A stand-in for the application in menu tests: a group the size of a screen that owns a menu
// bar, a status line and a focusable view with a help context, and feeds them scripted events.
// It does what the application's event loop does for menus: keys (and presses on the status
// line) meet the status line first, the idle step updates the status line and announces command
// set changes, each wait for input renders the frame, and commands that nobody handled are
// recorded instead of acted on. Steps of the script may also be actions, run when a modal loop
// (an open menu) asks for its next event, so a test can look at the screen while a menu is open.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/screen_buffer.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "framework/views/group.h"

class TMenuTestRoot : public TGroup {
 public:
  // Takes ownership of the bar and the line (either may be null); places the bar on the top row
  // and the line on the bottom row.
  TMenuTestRoot(TMenuBar* bar, TStatusLine* line, int width = 80, int height = 25);

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;

  void PushKey(uint16_t keyCode);
  void PushKeys(std::initializer_list<uint16_t> keyCodes);
  void PushMouse(uint16_t what, TPoint where, uint8_t buttons = mbLeftButton);
  // A press and a release at WHERE.
  void PushClick(TPoint where);
  void PushAction(std::function<void()> action);

  // Handles every scripted event as the application would, then renders.
  void Run();
  // Renders the frame as the application does before it waits.
  void Render();
  std::string RowText(int y) const { return Frame.RowText(y); }
  uint8_t AttrAt(int x, int y) const { return Frame.At(x, y).Attr; }
  // The column where TEXT starts in row Y; -1 when it is not there.
  int ColumnOf(const std::string& text, int y) const;

  TMenuBar* MenuBar;
  TStatusLine* StatusLine;
  // The focused view whose help context the status line follows.
  TView* Focused;
  TScreenBuffer Frame;
  // Commands that reached the root unhandled, in order.
  std::vector<uint16_t> Commands;
  // Set when a modal loop asked for an event after the script ran out (a menu that did not close).
  bool Starved = false;

 private:
  void Idle();

  struct TStep {
    TEvent Event;
    std::function<void()> Action;
  };
  std::deque<TStep> Script;
  TEvent Pending;
};

// The application palette's menu entries (2..7) as the tests' root palette maps them.
inline constexpr uint8_t kMenuNormal = 0x70;
inline constexpr uint8_t kMenuDisabled = 0x78;
inline constexpr uint8_t kMenuShortcut = 0x74;
inline constexpr uint8_t kMenuSelected = 0x20;
inline constexpr uint8_t kMenuSelectedDisabled = 0x28;
inline constexpr uint8_t kMenuShortcutSelected = 0x24;
