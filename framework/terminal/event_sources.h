// The event loop's other sources besides the terminal: descriptors to wait on (a running
// search's pipe) and one-shot timers (the heap figure, a held mouse button, the screen saver's
// deadline). Wait blocks in one poll() on these descriptors and the driver's own, with the
// nearest timer's deadline as the timeout, so the program wakes up only when something is due.
// Callbacks run on the caller's thread from inside Wait and may add and remove sources, also
// their own. The program (framework/app/program.h) owns one set and offers it to the rest.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <span>

using TSourceHandle = int;

class TEventSources {
 public:
  using TClock = std::chrono::steady_clock;

  // ONREADY runs whenever FD is readable or hung up, until the watch is removed (a hung-up
  // descriptor stays ready: its owner must unwatch it). A descriptor that is not open is
  // dropped after one last call.
  TSourceHandle WatchDescriptor(int fd, std::function<void()> onReady);
  void UnwatchDescriptor(TSourceHandle h);
  // ONDUE runs once, MILLISECONDS from now (0 or less: at the next Wait).
  TSourceHandle StartTimer(int milliseconds, std::function<void()> onDue);
  void StopTimer(TSourceHandle h);

  // Milliseconds until the nearest timer is due (0 when one is overdue); -1 without timers.
  int MsToNearestTimer() const;
  bool Empty() const { return Watches.empty() && Timers.empty(); }
  std::size_t WatchCount() const { return Watches.size(); }
  std::size_t TimerCount() const { return Timers.size(); }

  // Waits in one poll() for DRIVERFDS and the watched descriptors at most LIMITMS (negative:
  // without limit; the nearest timer shortens it), then runs the callbacks of every ready
  // descriptor and due timer. True when one of DRIVERFDS is ready (or the wait was interrupted
  // by a signal, which the driver's wake-up descriptor reports). With nothing to wait on and
  // no limit it returns at once.
  bool Wait(std::span<const int> driverFds, int limitMs);

 private:
  struct TWatch {
    int Fd;
    std::function<void()> OnReady;
  };
  struct TTimer {
    TClock::time_point Due;
    std::function<void()> OnDue;
  };

  void RunDueTimers();

  TSourceHandle NextHandle = 1;
  std::map<TSourceHandle, TWatch> Watches;
  std::map<TSourceHandle, TTimer> Timers;
};
