// The cleanup table is a fixed array of atomically claimed slots, because a signal handler may
// walk it at any moment and must neither allocate nor lock. See cleanup_registry.h.
#include "platform/cleanup_registry.h"

#include <signal.h>

#include <atomic>

namespace {

constexpr int kSlotCount = 32;

struct TCleanupSlot {
  std::atomic<TCleanupAction> Action{nullptr};
  std::atomic<void*> Context{nullptr};
  std::atomic<unsigned long> Sequence{0};
};

TCleanupSlot Slots[kSlotCount];
std::atomic<unsigned long> NextSequence{1};

// 0 marks a free place; a group id is claimed and given back by exchanges, so the handler and
// the main thread never both act on one entry.
constexpr int kGroupCount = 64;
std::atomic<pid_t> Groups[kGroupCount];

// Every signal whose default action ends the process, other than the crash signals the
// start-up adds and SIGXFSZ, which is ignored instead. Real-time signals end it too; they are
// taken from SIGRTMIN on, as the C library keeps those below for itself.
constexpr int kFatalSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGIO,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
};

template <typename TVisit>
void ForEachFatalSignal(TVisit visit) {
  for (int signal_number : kFatalSignals) {
    visit(signal_number);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    visit(signal_number);
  }
}

void ClaimedAction(void*) {}

void RunSlot(TCleanupSlot& slot) {
  // Claiming the action with an exchange makes it run once even when a signal interrupts a
  // normal cleanup half-way.
  TCleanupAction action = slot.Action.exchange(nullptr);
  if (action != nullptr) {
    action(slot.Context.load());
  }
}

// A stack of its own for the handler, so that a SIGSEGV from a stack overflow still runs the
// cleanups. Set up once, for the thread that installs the handlers (the program's main thread).
alignas(16) char AlternateStack[64 * 1024];
bool AlternateStackSet = false;

void SetUpAlternateStack() {
  if (AlternateStackSet) {
    return;
  }
  stack_t stack{};
  stack.ss_sp = AlternateStack;
  stack.ss_size = sizeof(AlternateStack);
  AlternateStackSet = sigaltstack(&stack, nullptr) == 0;
}

void FatalSignalHandler(int signal_number) {
  RunCleanups();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

}  // namespace

int RegisterCleanup(TCleanupAction action, void* context) {
  // A slot is claimed with an exchange, so that threads registering at once (a replace writes
  // several files at a time) never share one; while it is being filled in it holds an action
  // that does nothing, which the handler may run harmlessly.
  for (int i = 0; i < kSlotCount; ++i) {
    TCleanupAction expected = nullptr;
    if (Slots[i].Action.compare_exchange_strong(expected, ClaimedAction)) {
      Slots[i].Context.store(context);
      Slots[i].Sequence.store(NextSequence.fetch_add(1));
      Slots[i].Action.store(action);
      return i;
    }
  }
  return -1;
}

void UnregisterCleanup(int slot) {
  if (slot >= 0 && slot < kSlotCount) {
    Slots[slot].Action.store(nullptr);
  }
}

bool RegisterChildGroup(pid_t pgid) {
  if (pgid <= 0) {
    return false;
  }
  for (std::atomic<pid_t>& place : Groups) {
    pid_t expected = 0;
    if (place.compare_exchange_strong(expected, pgid)) {
      return true;
    }
  }
  return false;
}

void UnregisterChildGroup(pid_t pgid) {
  if (pgid <= 0) {
    return;
  }
  for (std::atomic<pid_t>& place : Groups) {
    pid_t expected = pgid;
    if (place.compare_exchange_strong(expected, 0)) {
      return;
    }
  }
}

void KillChildGroups() {
  for (std::atomic<pid_t>& place : Groups) {
    const pid_t pgid = place.exchange(0);
    if (pgid > 0) {
      kill(-pgid, SIGKILL);
    }
  }
}

void RunCleanups() {
  KillChildGroups();
  // Newest first: repeatedly take the live slot with the highest sequence number.
  for (;;) {
    int newest = -1;
    unsigned long newest_sequence = 0;
    for (int i = 0; i < kSlotCount; ++i) {
      if (Slots[i].Action.load() != nullptr && Slots[i].Sequence.load() >= newest_sequence) {
        newest = i;
        newest_sequence = Slots[i].Sequence.load();
      }
    }
    if (newest < 0) {
      return;
    }
    RunSlot(Slots[newest]);
  }
}

void InstallCleanupSignalHandler(int signal_number) {
  SetUpAlternateStack();
  struct sigaction handler {};
  handler.sa_handler = FatalSignalHandler;
  handler.sa_flags = SA_ONSTACK;
  sigemptyset(&handler.sa_mask);
  ForEachFatalSignal([&handler](int fatal) { sigaddset(&handler.sa_mask, fatal); });
  struct sigaction previous {};
  sigaction(signal_number, nullptr, &previous);
  // A signal ignored by whoever started us (nohup) stays ignored.
  if (previous.sa_handler != SIG_IGN) {
    sigaction(signal_number, &handler, nullptr);
  }
}

void InstallCleanupSignalHandlers() {
  ForEachFatalSignal([](int signal_number) { InstallCleanupSignalHandler(signal_number); });
  // A write beyond the file-size limit then fails with EFBIG, which every writer reports as it
  // reports a full disk, instead of ending the process in the middle of its work.
  signal(SIGXFSZ, SIG_IGN);
}
