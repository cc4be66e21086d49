// A terminal in memory, for tests: it implements the screen driver interface, keeps the last
// frame flushed (text per row, attribute per cell, cursor position and shape) and a queue of
// input that a test pushes (keys, typed text, raw terminal bytes, mouse actions, resizes).
// GetEvent never waits: with the queue empty it reports Nothing, so an event loop run on it
// goes idle at once. Flush goes through the same difference code as the ncursesw terminal, and
// what changed is counted, so a test sees exactly which cells a real terminal would be sent.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "framework/terminal/input_decoder.h"
#include "framework/terminal/mouse_tracker.h"
#include "framework/terminal/screen_diff.h"
#include "framework/terminal/screen_driver.h"

class TMemoryTerminal : public TScreenDriver {
 public:
  explicit TMemoryTerminal(int width = 80, int height = 25);

  TPoint GetSize() const override { return Size; }
  int ColorCount() const override { return Colors; }
  bool HasMouse() const override { return Mouse; }
  void Flush(const TScreenBuffer& frame, TPoint cursor, TCursorShape shape) override;
  void Invalidate() override { Diff.Invalidate(); }
  TDriverInput GetEvent(TEvent& event, int timeoutMs) override;
  void Suspend() override;
  void Resume() override;

  // The terminal takes a new size and reports Resized (after the input already queued).
  void SetSize(int width, int height);
  void SetColorCount(int colors) { Colors = colors; }
  void SetHasMouse(bool present) { Mouse = present; }

  // Input, answered by GetEvent in the order pushed.
  void PushEvent(const TEvent& event);
  void PushKey(uint16_t keyCode, uint16_t controlKeyState = 0);
  // One key event per character of TEXT (UTF-8), as typing it would give.
  void PushText(std::string_view text);
  // Bytes as a terminal sends them (escape sequences, SGR mouse reports), decoded by the same
  // decoder as the ncursesw terminal's; mouse reports are judged at the tick set by SetTicks.
  void PushBytes(std::string_view bytes);
  void PushMouse(uint16_t what, TPoint where, uint8_t buttons = mbLeftButton,
                 bool doubleClick = false, uint16_t controlKeyState = 0);
  // A press and a release.
  void PushClick(TPoint where, uint8_t buttons = mbLeftButton);
  // Two clicks, the second press flagged as a double click.
  void PushDoubleClick(TPoint where, uint8_t buttons = mbLeftButton);
  void PushMove(TPoint where, uint8_t buttons = 0);
  void PushWheel(TPoint where, int delta);
  void PushResumed();
  // The terminal hangs up after the input already queued; from then on GetEvent reports Gone.
  void PushGone();
  std::size_t PendingInput() const { return Queue.size(); }
  void SetTicks(uint64_t ticks) { Ticks = ticks; }

  // The picture as last flushed (before the first Flush: blanks of the current size).
  const TScreenBuffer& Screen() const { return Diff.Shown(); }
  std::string RowText(int y) const { return Diff.Shown().RowText(y); }
  std::string Text() const { return Diff.Shown().Text(); }
  const TScreenCell& CellAt(int x, int y) const { return Diff.Shown().At(x, y); }
  uint8_t AttrAt(int x, int y) const { return Diff.Shown().At(x, y).Attr; }
  TPoint Cursor() const { return CursorWhere; }
  TCursorShape CursorShape() const { return Shape; }

  int FlushCount() const { return Flushes; }
  // Cells that the last Flush would have sent, and the runs of text it would have written.
  int LastChangedCells() const { return Diff.ChangedCells(); }
  const std::vector<TOutputRun>& LastRuns() const { return Runs; }

  bool Suspended() const { return IsSuspended; }
  int SuspendCount() const { return Suspends; }

 private:
  struct TQueued {
    TDriverInput Kind;
    TEvent Event;
  };

  TPoint Size;
  int Colors = 16;
  bool Mouse = true;
  TScreenDiff Diff;
  std::vector<TOutputRun> Runs;
  TPoint CursorWhere;
  TCursorShape Shape = TCursorShape::Hidden;
  int Flushes = 0;
  bool IsSuspended = false;
  int Suspends = 0;
  bool IsGone = false;
  std::deque<TQueued> Queue;
  TInputDecoder Decoder;
  TMouseTracker Tracker;
  uint64_t Ticks = 0;
};
