// The screen saver's watcher, its window and its stars.
#include "app/desktop/screen_saver.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "framework/app/program.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "platform/tick_clock.h"

namespace {

constexpr int kStarCount = 100;
// Milliseconds between two steps of the stars (about one clock tick).
constexpr int kStepMs = 55;
// Ticks of the clock per second, as a fraction: 44970 / 2470 is 18.2065.
constexpr uint64_t kTicksNumerator = 44970;
constexpr uint64_t kTicksDenominator = 2470;

// The glyphs of the phases 1 to 8: · ∙ • ♦ ■ ☼ * and a blank.
constexpr char32_t kStarGlyphs[] = {U'\u00B7', U'\u2219', U'\u2022', U'\u2666',
                                    U'\u25A0', U'\u263C', U'*',      U' '};

std::minstd_rand& Generator() {
  static std::minstd_rand generator;
  return generator;
}

}  // namespace

int SaverRandom(int n) {
  if (n <= 0) {
    return 0;
  }
  return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

uint64_t (*TScreenSaver::Clock)() = ReadTicks;

TScreenSaver::TScreenSaver(uint16_t aTimeout) : TView(TRect(0, 0, 1, 1)), Timeout(aTimeout) {
  if (TProgram::DeskTop != nullptr) {
    TRect r = TProgram::DeskTop->GetExtent();
    r.A.X = r.B.X - 1;
    r.B.Y = r.A.Y + 1;
    Origin = r.A;
    Size = r.B - r.A;
  }
  // A terminal that grows or shrinks sideways keeps the cell in the corner.
  GrowMode = gfGrowLoX | gfGrowHiX;
  ResetIdle();
}

TScreenSaver::~TScreenSaver() {
  if (Timer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(Timer);
  }
}

void TScreenSaver::ResetIdle() {
  Elapsed = 0;
  StartTick = Clock();
  ArmTimer();
}

void TScreenSaver::ArmTimer() {
  TProgram* app = TProgram::Application;
  if (app == nullptr) {
    return;
  }
  if (Timer != 0) {
    app->StopTimer(Timer);
    Timer = 0;
  }
  int ms = 0;
  if (Active) {
    ms = kStepMs;
  } else if (Elapsed < Timeout) {
    // The first tick at which the whole seconds reach Timeout.
    const uint64_t due =
        (uint64_t{Timeout} * kTicksNumerator + kTicksDenominator - 1) / kTicksDenominator;
    const uint64_t passed = Clock() - StartTick;
    const uint64_t left = due > passed ? due - passed : 0;
    ms = static_cast<int>(std::min<uint64_t>(left * 65536 * 1000 / 1193180 + 1, INT32_MAX));
  }
  // The timer only wakes the loop; its idle pass brings Watch the event of the kind nothing.
  Timer = app->StartTimer(ms, [this] { Timer = 0; });
}

void TScreenSaver::Animate() {
  TEvent step;
  step.What = evCommand;
  step.Message.Command = 0;
  step.Message.InfoPtr = nullptr;
  SaverWindow->HandleEvent(step);
}

void TScreenSaver::ActivateNow() {
  Elapsed = Timeout;
  ArmTimer();
}

void TScreenSaver::Watch(const TEvent& event) {
  if (event.What == evNothing) {
    if (Active) {
      Animate();
    } else if (Elapsed < Timeout) {
      // Ticks to seconds: 2470 / 44970 is 1 / 18.2065. The monotonic clock never runs back, and
      // the figure is held in 64 bits, so it cannot wrap into an early or late start.
      const uint64_t ticks = Clock() - StartTick;
      const uint64_t seconds = ticks * 2470 / 4497 / 10;
      Elapsed = static_cast<uint16_t>(std::min<uint64_t>(seconds, UINT16_MAX));
    } else {
      Start();
    }
    ArmTimer();
    return;
  }
  if (event.What == evMouseMove && MouseInView(event.Mouse.Where)) {
    ActivateNow();
    return;
  }
  if (Active) {
    Stop();
  }
  ResetIdle();
}

void TScreenSaver::Start() {
  if (Owner == nullptr) {
    return;
  }
  Active = true;
  Covered = Owner->Current;
  CoveredModal = Covered != nullptr && (Covered->State & sfModal) != 0;
  SaverWindow = new TSaverWindow();
  Owner->Insert(SaverWindow);
}

void TScreenSaver::Stop() {
  Active = false;
  delete SaverWindow;
  SaverWindow = nullptr;
  // A view that runs modally is not selectable, so the owner's own choice of a new current view
  // passes it by; it gets the focus back as ExecView gave it, the view behind it kept selected.
  if (Owner != nullptr && Covered != nullptr && Owner->Current != Covered &&
      Owner->IndexOf(Covered) >= 0) {
    Owner->SetCurrent(Covered, CoveredModal ? enterSelect : normalSelect);
  }
  Covered = nullptr;
  if (TProgram::Application != nullptr) {
    TProgram::Application->Redraw();
  }
}

TSaverWindow::TSaverWindow()
    : TDialog(TProgram::Application != nullptr ? TProgram::Application->GetExtent()
                                               : TRect(0, 0, 80, 25),
              "") {
  Flags = 0;
  Options &= static_cast<uint16_t>(~ofFramed);
  delete Frame;
  Frame = nullptr;
  for (int i = 0; i < kStarCount; ++i) {
    TRect r(0, 0, 1, 1);
    const int dx = SaverRandom(Size.X);
    const int dy = SaverRandom(Size.Y);
    r.Move(dx, dy);
    Insert(new TStar(r));
  }
}

void TSaverWindow::Draw() {
  TDrawBuffer b(Size.X);
  b.MoveChar(0, U' ', static_cast<uint8_t>(GetColor(1)), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
  // The stars are subviews: the group's drawing puts them on the blank field.
  TDialog::Draw();
}

void TSaverWindow::HandleEvent(TEvent& event) {
  event.What = evBroadcast;
  TDialog::HandleEvent(event);
  ClearEvent(event);
}

TStar::TStar(const TRect& bounds) : TView(bounds) { EventMask = evBroadcast; }

void TStar::Draw() { WriteChar(0, 0, kStarGlyphs[Phase - 1], 1, 1); }

void TStar::HandleEvent(TEvent& /*event*/) {
  if (Phase == 1) {
    if (SaverRandom(100) == 2) {
      Phase = 2;
    } else if (SaverRandom(50) == 2) {
      Phase = 8;
    }
  } else if (Phase < 8) {
    ++Phase;
  }
  if (Phase >= 8) {
    DrawView();
    if (Owner != nullptr) {
      const int x = SaverRandom(Owner->Size.X);
      const int y = SaverRandom(Owner->Size.Y);
      MoveTo(x, y);
    }
    Phase = 1;
  }
  DrawView();
}
