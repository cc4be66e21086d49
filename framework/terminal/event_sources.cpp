// TEventSources: one poll() over the driver's and the watched descriptors, then the callbacks.
#include "framework/terminal/event_sources.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

TSourceHandle TEventSources::WatchDescriptor(int fd, std::function<void()> onReady) {
  TSourceHandle h = NextHandle++;
  Watches.emplace(h, TWatch{fd, std::move(onReady)});
  return h;
}

void TEventSources::UnwatchDescriptor(TSourceHandle h) { Watches.erase(h); }

TSourceHandle TEventSources::StartTimer(int milliseconds, std::function<void()> onDue) {
  TSourceHandle h = NextHandle++;
  Timers.emplace(h, TTimer{TClock::now() + std::chrono::milliseconds(std::max(0, milliseconds)),
                           std::move(onDue)});
  return h;
}

void TEventSources::StopTimer(TSourceHandle h) { Timers.erase(h); }

int TEventSources::MsToNearestTimer() const {
  if (Timers.empty()) {
    return -1;
  }
  TClock::time_point nearest = TClock::time_point::max();
  for (const auto& [h, timer] : Timers) {
    nearest = std::min(nearest, timer.Due);
  }
  auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - TClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

void TEventSources::RunDueTimers() {
  TClock::time_point now = TClock::now();
  std::vector<std::pair<TClock::time_point, TSourceHandle>> due;
  for (const auto& [h, timer] : Timers) {
    if (timer.Due <= now) {
      due.emplace_back(timer.Due, h);
    }
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, h] : due) {
    auto it = Timers.find(h);
    if (it == Timers.end()) {
      continue;  // stopped by an earlier callback
    }
    std::function<void()> onDue = std::move(it->second.OnDue);
    Timers.erase(it);
    if (onDue) {
      onDue();
    }
  }
}

bool TEventSources::Wait(std::span<const int> driverFds, int limitMs) {
  int timeout = limitMs;
  int timer = MsToNearestTimer();
  if (timer >= 0 && (timeout < 0 || timer < timeout)) {
    timeout = timer;
  }
  std::vector<pollfd> fds;
  std::vector<TSourceHandle> handles;
  fds.reserve(driverFds.size() + Watches.size());
  for (int fd : driverFds) {
    fds.push_back({fd, POLLIN, 0});
  }
  for (const auto& [h, watch] : Watches) {
    fds.push_back({watch.Fd, POLLIN, 0});
    handles.push_back(h);
  }
  if (fds.empty() && timeout < 0) {
    return false;
  }
  int ready = poll(fds.data(), fds.size(), timeout);
  if (ready < 0) {
    // A signal: the driver's wake-up descriptor says what it was.
    return errno == EINTR;
  }
  bool driverReady = false;
  for (std::size_t i = 0; i < driverFds.size(); ++i) {
    driverReady = driverReady || fds[i].revents != 0;
  }
  bool called = false;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    short revents = fds[driverFds.size() + i].revents;
    if (revents == 0) {
      continue;
    }
    auto it = Watches.find(handles[i]);
    if (it == Watches.end()) {
      continue;  // removed by an earlier callback
    }
    if (called) {
      // An earlier callback may have run a loop of its own (a message box) that read this
      // descriptor meanwhile: look again, so that nobody is called to read what is not there.
      pollfd again{it->second.Fd, POLLIN, 0};
      if (poll(&again, 1, 0) <= 0 || again.revents == 0) {
        continue;
      }
      revents = again.revents;
    }
    called = true;
    std::function<void()> onReady = it->second.OnReady;
    if ((revents & POLLNVAL) != 0) {
      Watches.erase(it);
    }
    if (onReady) {
      onReady();
    }
  }
  RunDueTimers();
  return driverReady;
}
