// The screen and event driver interface: everything the framework needs of a terminal. The
// application draws a whole frame of cells and hands it over; the driver sends only what differs
// from the last frame it showed. Input comes back as framework events (keys with the PC key codes,
// mouse actions with double clicks already judged). Two drivers implement it: the ncursesw terminal
// and the memory terminal that tests drive.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/event.h"
#include "framework/core/point.h"
#include "framework/core/screen_buffer.h"

enum class TCursorShape : uint8_t { Hidden, Underline, Block };

// What a wait for input brought.
enum class TDriverInput : uint8_t {
  Nothing,  // the timeout passed without input
  Event,    // the event record was filled
  Resized,  // the terminal changed its size (read GetSize and redraw everything)
  Resumed,  // the program came back from a suspension (Ctrl-Z); redraw everything
  Gone,     // the terminal hung up (end of input, an error or a hang-up): nothing more comes
};

// Mouse settings shared by every driver; the mouse dialog and the desktop file change them.
struct TMouseSettings {
  int DoubleDelay = 8;          // most ticks between the presses of a double click
  int RepeatDelay = 8;          // ticks before a held button starts sending evMouseAuto
  bool ReverseButtons = false;  // swap left and right
};
TMouseSettings& MouseSettings();

class TScreenDriver {
 public:
  virtual ~TScreenDriver() = default;

  // The terminal's size in cells.
  virtual TPoint GetSize() const = 0;
  // 16 or 8 for colour terminals, 0 for monochrome ones.
  virtual int ColorCount() const = 0;
  // True when a mouse is there to use.
  virtual bool HasMouse() const = 0;

  // Shows FRAME (sized as GetSize) with the cursor at WHERE in the given shape.
  virtual void Flush(const TScreenBuffer& frame, TPoint cursor, TCursorShape shape) = 0;
  // Forgets what the terminal shows, so that the next Flush repaints every cell.
  virtual void Invalidate() = 0;

  // Waits at most TIMEOUTMS milliseconds for input (0: just look, negative: wait for ever).
  // Once it has reported Gone it reports Gone again at once.
  virtual TDriverInput GetEvent(TEvent& event, int timeoutMs) = 0;
  // The descriptors the driver's input arrives on, for an event loop that waits on them with
  // its other sources and then looks with GetEvent(event, 0); none when a test pushes the
  // input (the memory terminal).
  virtual std::vector<int> InputDescriptors() const { return {}; }
  // Milliseconds until GetEvent has something to give without further input (the end of a
  // lone ESC's delay, the next repeat of a held mouse button); -1 for nothing.
  virtual int MsUntilDue() const { return -1; }

  // Gives the terminal back as it was before the program started (for a shell), and takes it
  // again. After Resume the next Flush repaints everything.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};
