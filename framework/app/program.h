// TProgram, the root of the view tree: it owns the screen frame and the terminal driver, the
// menu bar, desktop and status line (built by the InitXxx virtuals), and runs the event loop.
// GetEvent takes the next event from the program's one queue (framework/terminal/event_queue.h:
// events put by views, the terminal's input, watched descriptors and timers), which renders
// what asked to be redrawn before it looks, calls Idle (status line update, command-set change
// broadcast) once when everything ran dry, and then sleeps in poll() until something comes. A
// terminal that hangs up ends Run (TerminalGone). It follows the terminal's size, switches between
// 25 rows and all rows (ScreenMode, smFont8x8), suspends and resumes the terminal, and validates
// views before they are inserted or executed (ValidView, with the low-memory test of low_memory.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "framework/core/screen_buffer.h"
#include "framework/terminal/event_queue.h"
#include "framework/views/group.h"

class TDeskTop;
class TMenuBar;
class TScreenDriver;
class TStatusLine;
class TWindow;

// TProgram::ScreenMode.
inline constexpr uint16_t smBW80 = 0x0002;
inline constexpr uint16_t smCO80 = 0x0003;
inline constexpr uint16_t smMono = 0x0007;
inline constexpr uint16_t smFont8x8 = 0x0100;

// The rows of the 25-line mode.
inline constexpr int ShortScreenRows = 25;
// The smallest size the program lays its views out for; on a smaller terminal the picture is
// cut, so that growing the terminal again restores the layout that shrinking it would lose.
inline constexpr TPoint MinScreenSize{20, 6};

class TProgram : public TGroup {
 public:
  // DRIVER must outlive the program.
  explicit TProgram(TScreenDriver& driver);
  ~TProgram() override;

  // Builds the status line, menu bar and desktop through the InitXxx operations. Run,
  // RunUntilIdle and GetEvent call it; a derived constructor may call it early to use DeskTop.
  void Initialize();
  virtual TStatusLine* InitStatusLine(TRect r);
  virtual TMenuBar* InitMenuBar(TRect r);
  virtual TDeskTop* InitDesktop(TRect r);

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  // Runs the event loop until cmQuit ends it, or until the terminal is gone (TerminalGone).
  virtual void Run();
  virtual void Idle();
  // Called when ValidView dropped a view for low memory; does nothing here.
  virtual void OutOfMemory();

  // P when it may be used; otherwise destroys it (low memory: OutOfMemory is told; not
  // Valid(cmValid)) and returns null.
  TView* ValidView(TView* p);
  // Validates W and inserts it into the desktop; null when it was dropped.
  TWindow* InsertWindow(TWindow* w);
  // Validates DIALOG, loads DATA into it, runs it modally on the desktop, reads DATA back
  // unless it was cancelled, destroys it and returns the command that ended it.
  uint16_t ExecuteDialog(TView* dialog, void* data);
  bool CanMoveFocus();

  // Repaints every cell of the terminal.
  void Redraw() override;
  void SetScreenMode(uint16_t mode);
  // Gives the terminal back (for a shell or Ctrl-Z) and takes it again with a full repaint.
  virtual void Suspend();
  virtual void Resume();

  // For tests: handles every queued event (rendering as the loop does) and returns when the
  // input is used up; a loop nested in a handler (a modal dialog, a drag) that runs dry gets
  // Esc, or the release of a held mouse button, so it always ends.
  // ACTION, when given, runs first under the same rules (a test that opens a dialog).
  void RunUntilIdle(const std::function<void()>& action = {});
  // Waits, as the event loop does, on the sources until DONE holds or TIMEOUTMS passed;
  // returns DONE. Events that arrive meanwhile are handled.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);

  // The event loop's other sources (event_sources.h). Callbacks run on the program's thread
  // between events and may change views and add or remove sources; the loop blocks in poll()
  // on the terminal and these descriptors with the nearest timer's deadline as its timeout.
  TSourceHandle WatchDescriptor(int fd, std::function<void()> onReady) {
    return Queue.Sources().WatchDescriptor(fd, std::move(onReady));
  }
  void UnwatchDescriptor(TSourceHandle h) { Queue.Sources().UnwatchDescriptor(h); }
  TSourceHandle StartTimer(int milliseconds, std::function<void()> onDue) {
    return Queue.Sources().StartTimer(milliseconds, std::move(onDue));
  }
  void StopTimer(TSourceHandle h) { Queue.Sources().StopTimer(h); }
  TEventSources& EventSources() { return Queue.Sources(); }
  // The program's one event queue (event_queue.h).
  TEventQueue& Events() { return Queue; }

  // The terminal hung up; Run ended for it.
  bool TerminalGone() const { return Gone; }

  // The render pass: draws the whole tree into the frame and hands it to the driver.
  void Render();
  const TScreenBuffer& Frame() const { return FrameBuffer; }
  TScreenDriver& Driver() { return ScreenDriver; }

  static TProgram* Application;
  static TDeskTop* DeskTop;
  static TMenuBar* MenuBar;
  static TStatusLine* StatusLine;
  static int AppPalette;
  static uint16_t ScreenMode;
  // The terminal had more rows than ShortScreenRows at start.
  static bool HiResScreen;

 private:
  // The program's bounds for the terminal's present size and ScreenMode.
  TRect ScreenBounds() const;
  void FollowTerminalSize();
  void PlaceCursor(TPoint& where, bool& visible, bool& block);
  // Connects the queue to the render pass, the idle step, resizes and a lost terminal.
  void HookQueue();

  // Runs the loop's steps until cmQuit; a lost terminal ends it early (Gone).
  void RunLoop(const std::function<void()>& loop);

  TScreenDriver& ScreenDriver;
  TScreenBuffer FrameBuffer;
  TEventQueue Queue;
  bool Gone = false;
  // Takes the status line's notice down when no key came in its time (0: none running).
  TSourceHandle NoticeTimer = 0;
  // Loops started through RunLoop that are running now.
  int LoopDepth = 0;
  bool Initialized = false;
};

// TApplication, the program most applications derive from: TProgram with the safety pool set
// up, a fresh history store for its input lines (dropped again when it ends) and the standard
// window arrangement commands (cmTile, cmCascade) handled.
class TApplication : public TProgram {
 public:
  explicit TApplication(TScreenDriver& driver);
  ~TApplication() override;

  void HandleEvent(TEvent& event) override;
  void Tile();
  // Cascades the windows as the desktop does; with more windows than the area has steps, the
  // staircase starts again at the top-left corner, so that every window is arranged.
  void Cascade();
  // The area Tile and Cascade arrange windows in: the desktop's extent.
  virtual TRect GetTileRect();
};
