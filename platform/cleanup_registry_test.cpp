// Order and once-only running of cleanup actions, and the fatal-signal path in a child process.
#include "platform/cleanup_registry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_files.h"

namespace {

// Checks the cleanup registry in two ways. Order and once-only running are tested in the test
// process itself, where the actions append letters to Trace. Fatal signals are tested in forked
// children, because the signal must really end the process; the parent reads the wait status and
// looks for a marker file or the end of a sleeping process group. Registrations made in a child
// change only its copy of the table.
std::string Trace;

void AppendA(void*) { Trace += 'A'; }
void AppendB(void*) { Trace += 'B'; }
void AppendContext(void* context) { Trace += *static_cast<const char*>(context); }

// Unregistering B leaves A and C, which run newest first as C, A. The second RunCleanups finds no
// live action and adds nothing.
TEST(CleanupRegistryTest, RunsNewestFirstAndOnlyOnce) {
  Trace.clear();
  RegisterCleanup(AppendA, nullptr);
  const int b = RegisterCleanup(AppendB, nullptr);
  static const char kC = 'C';
  RegisterCleanup(AppendContext, const_cast<char*>(&kC));
  UnregisterCleanup(b);
  RunCleanups();
  RunCleanups();
  EXPECT_EQ(Trace, "CA");
}

// B takes the freed slot but gets a new sequence number, and the second A gets a higher one. A is
// therefore newest and runs first, giving AB.
TEST(CleanupRegistryTest, SlotReusedAfterUnregisterStillRunsInRegistrationOrder) {
  Trace.clear();
  const int first = RegisterCleanup(AppendA, nullptr);
  UnregisterCleanup(first);
  RegisterCleanup(AppendB, nullptr);
  RegisterCleanup(AppendA, nullptr);
  RunCleanups();
  EXPECT_EQ(Trace, "AB");
}

// A plain pointer, so that CreateMarker can run in a signal handler without allocating. It borrows
// the caller's string, which must live until the action has run.
const char* MarkerPath = nullptr;

void CreateMarker(void*) {
  int descriptor = open(MarkerPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (descriptor >= 0) {
    close(descriptor);
  }
}

// In a child that is to die of a fatal signal: no core file is left behind.
void NoCoreFile() {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
}

// The same, with a cleanup that creates MARKER, so the parent sees whether the cleanups ran.
void NoCoreFileAndMarkerCleanup(const std::string& marker) {
  NoCoreFile();
  MarkerPath = marker.c_str();
  RegisterCleanup(CreateMarker, nullptr);
}

// Threads that register at once each get a slot of their own: running every action once counts
// every thread's context once.
TEST(CleanupRegistryTest, ThreadsRegisteringAtOnceNeverShareASlot) {
  static std::atomic<int> counted{0};
  const auto count = [](void* context) { counted += *static_cast<int*>(context); };
  for (int round = 0; round < 200; ++round) {
    counted = 0;
    int ones[8];
    std::vector<std::thread> threads;
    for (int& one : ones) {
      one = 1;
      threads.emplace_back([&one, count] { RegisterCleanup(count, &one); });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    RunCleanups();
    ASSERT_EQ(counted.load(), 8) << "round " << round;
  }
}

TEST(CleanupRegistryTest, FatalSignalRunsActionsAndStillDiesOfTheSignal) {
  // Every signal whose default action ends the process, and SIGABRT, which the start-up adds.
  for (int signal_number :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
        SIGXCPU, SIGSYS, SIGTRAP, SIGIO, SIGSTKFLT, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    TScratchDirectory scratch;
    const std::string marker = scratch / "marker";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NoCoreFileAndMarkerCleanup(marker);
      InstallCleanupSignalHandlers();
      InstallCleanupSignalHandler(SIGABRT);
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_TRUE(PathExists(marker)) << signal_number;
  }
}

TEST(CleanupRegistryTest, WriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
  TScratchDirectory scratch;
  const std::string path = scratch / "limited";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NoCoreFile();
    InstallCleanupSignalHandlers();
    const rlimit small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &small);
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string bytes(2000, 'x');
    ssize_t written = write(descriptor, bytes.data(), bytes.size());
    // The first write stops at the limit; the next one fails.
    if (written == 1000) {
      written = write(descriptor, bytes.data(), bytes.size());
    }
    _exit(written < 0 && errno == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A process that leads its own group and sleeps holding the write end of a pipe, so that the
// read end sees end of file exactly when it is gone.
struct TSleepingGroup {
  pid_t Leader = -1;
  int Watch = -1;

  TSleepingGroup() {
    int hold[2];
    if (pipe(hold) != 0) {
      return;
    }
    Leader = fork();
    if (Leader == 0) {
      // Both child and parent set the group, so it exists whichever of them runs first after fork.
      // KillChildGroups signals the group, not the single process.
      setpgid(0, 0);
      close(hold[0]);
      for (;;) {
        pause();
      }
    }
    setpgid(Leader, Leader);
    // While the parent held a write end of its own, the read end could never see end of file.
    close(hold[1]);
    Watch = hold[0];
  }
  ~TSleepingGroup() {
    kill(Leader, SIGKILL);
    waitpid(Leader, nullptr, 0);
    close(Watch);
  }

  bool EndsWithin(int milliseconds) const {
    pollfd watch{Watch, POLLIN, 0};
    char byte;
    // A hang-up wakes poll even though only POLLIN is asked for, and a read of 0 bytes then
    // confirms end of file. On a timeout poll returns 0, so read is not called and cannot block.
    return poll(&watch, 1, milliseconds) == 1 && read(Watch, &byte, 1) == 0;
  }
};

TEST(CleanupRegistryTest, FatalSignalKillsRegisteredChildGroupsOnly) {
  for (int signal_number : {SIGTERM, SIGSEGV, SIGABRT}) {
    TSleepingGroup registered;
    TSleepingGroup forgotten;
    ASSERT_GT(registered.Leader, 0);
    ASSERT_GT(forgotten.Leader, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NoCoreFile();
      if (!RegisterChildGroup(registered.Leader) || !RegisterChildGroup(forgotten.Leader)) {
        // A failed registration gives a normal exit, which the parent tells apart from death by
        // the signal.
        _exit(3);
      }
      UnregisterChildGroup(forgotten.Leader);
      InstallCleanupSignalHandlers();
      InstallCleanupSignalHandler(signal_number);
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    // The 5000 ms are only an upper bound, since poll returns as soon as the pipe closes. The 100
    // ms below are waited out in full when the forgotten group is alive, as it should be.
    EXPECT_TRUE(registered.EndsWithin(5000)) << signal_number;
    EXPECT_FALSE(forgotten.EndsWithin(100)) << signal_number;
  }
}

// Deep enough to overflow any stack; the volatile buffer keeps every frame.
int Overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  // Adding frame[0] after the call returns keeps the recursion from becoming a tail call. The
  // depth limit of 2^30 frames of at least 1 KiB each would need 1 TiB of stack.
  return (depth < (1 << 30) ? Overflow(depth + 1) : 0) + frame[0];
}

TEST(CleanupRegistryTest, StackOverflowStillRunsTheCleanups) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer handles stack overflows itself";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer handles stack overflows itself";
#endif
#endif
  TScratchDirectory scratch;
  const std::string marker = scratch / "marker";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NoCoreFileAndMarkerCleanup(marker);
    // This also sets up the alternate stack. Without it the kernel would have no room for the
    // handler's frame once the normal stack is used up.
    InstallCleanupSignalHandler(SIGSEGV);
    _exit(Overflow(0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
  EXPECT_TRUE(PathExists(marker));
}

}  // namespace
