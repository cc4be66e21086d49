// The safety pool and the cached free-heap test.
#include "framework/app/low_memory.h"

#include <new>

#include "platform/memory_figures.h"
#include "platform/tick_clock.h"

namespace {

char* Pool = nullptr;
bool PoolTaken = false;  // the pool was set up once, so a missing pool means it was released

void NewHandler() {
  if (Pool != nullptr) {
    ReleaseSafetyPool();
    return;  // operator new tries again with the memory given back
  }
  std::set_new_handler(nullptr);  // nothing left to give: the next failure is final
}

}  // namespace

void InitSafetyPool() {
  if (Pool == nullptr) {
    Pool = new (std::nothrow) char[SafetyPoolSize];
  }
  PoolTaken = true;
  std::set_new_handler(&NewHandler);
}

void ReleaseSafetyPool() {
  delete[] Pool;
  Pool = nullptr;
}

bool RestoreSafetyPool() {
  if (Pool == nullptr && PoolTaken) {
    Pool = new (std::nothrow) char[SafetyPoolSize];
    if (Pool != nullptr) {
      std::set_new_handler(&NewHandler);
    }
  }
  return Pool != nullptr;
}

bool SafetyPoolReleased() { return PoolTaken && Pool == nullptr; }

bool LowMemory() {
  if (SafetyPoolReleased()) {
    return true;
  }
  static std::uint64_t lastTick = ~std::uint64_t{0};
  static bool lastLow = false;
  std::uint64_t now = ReadTicks();
  if (now != lastTick) {
    lastTick = now;
    lastLow = FreeHeapBytes() < LowMemorySize;
  }
  return lastLow;
}
