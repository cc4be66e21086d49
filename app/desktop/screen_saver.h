// The screen saver: after Timeout seconds without input, or at once when the mouse moves into
// the top-right cell of the screen, a frameless window of twinkling stars covers everything; the
// next key, click or other mouse movement takes it away, and that event is then handled as usual.
// TScreenSaver is the one-cell view in that corner, whose Watch the application (keldor_app.h)
// hands every event it fetches; idle moments come to it as events of the kind nothing, which
// also step the stars. TSaverWindow holds the stars (TStar). Idle time is counted in timer ticks
// (platform/tick_clock.h).
#pragma once

#include <cstdint>

#include "framework/dialogs/dialog.h"

class TSaverWindow;

class TScreenSaver : public TView {
 public:
  // One cell: the rightmost column of the desktop's top row. It follows the owner's right edge.
  explicit TScreenSaver(uint16_t aTimeout);
  ~TScreenSaver() override;

  // Looks at EVENT, just fetched by the application, without changing it.
  void Watch(const TEvent& event);
  // One step of every star.
  virtual void Animate();
  // Makes the saver due: it starts on the next idle pass.
  virtual void ActivateNow();
  void ResetIdle();

  bool Active = false;
  uint16_t Timeout = 0;
  uint16_t Elapsed = 0;
  // A subview of the application while Active; the application's view tree owns it.
  TSaverWindow* SaverWindow = nullptr;

  // The tick clock the idle time is counted with (tests turn it by hand).
  static uint64_t (*Clock)();

 private:
  void Start();
  void Stop();
  // Arms the application's timer for the next moment Watch must see an idle pass.
  void ArmTimer();

  uint64_t StartTick = 0;
  // The application's current view when the stars came, and whether it ran modally.
  TView* Covered = nullptr;
  bool CoveredModal = false;
  int Timer = 0;
};

// The whole screen, blank, with 100 stars; no frame, it cannot be moved, resized or closed.
class TSaverWindow : public TDialog {
 public:
  TSaverWindow();

  void Draw() override;
  // Every event becomes a broadcast to the stars, and is used up here.
  void HandleEvent(TEvent& event) override;
};

class TStar : public TView {
 public:
  explicit TStar(const TRect& bounds);

  void Draw() override;
  // One animation step, whatever the event.
  void HandleEvent(TEvent& event) override;

  uint8_t Phase = 1;
};

// A uniform pseudo-random number from 0 to N - 1 (0 for N <= 0) from a generator that is never
// seeded from the clock, so a run that draws the same numbers shows the same star field.
int SaverRandom(int n);
