// TLiveSearch: its directory, the start, the wake-ups and the end; see live_search.h.
#include "app/results/live/live_search.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/grep_run/grep_start.h"
#include "app/results/read/result_file_slices.h"
#include "framework/app/program.h"
#include "platform/cleanup_registry.h"
#include "platform/private_directory.h"

namespace {

// What of GREP's standard error is kept for the message: more is never shown.
constexpr std::size_t kErrorBytesKept = 4096;

void RemoveRunDirectory(void* context) {
  RemovePrivateDirectory(static_cast<const char*>(context));
}

std::string ReadStart(const std::string& path, std::size_t most) {
  std::ifstream file(path, std::ios::binary);
  std::string text(most, '\0');
  file.read(text.data(), static_cast<std::streamsize>(most));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

// Closes DESCRIPTOR, the last hold on a capture file whose name is gone: the system then gives
// back the file's pages, which for a long result takes a while, so a reader thread does it
// while the end is drawn.
void CloseAside(int descriptor) {
  if (descriptor >= 0) {
    RunAside([descriptor] { close(descriptor); });
  }
}

}  // namespace

std::unique_ptr<TLiveSearch> TLiveSearch::Start(const TSearchSetup& setup, int& error,
                                                std::string& reason) {
  error = 0;
  reason.clear();
  std::unique_ptr<TLiveSearch> search(new TLiveSearch);
  std::string pattern =
      (setup.Paths.PrivateDirectory.empty() ? std::string(".") : setup.Paths.PrivateDirectory) +
      "/run-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error = errno;
    reason = "Cannot create a directory for the search: " + std::string(std::strerror(error));
    return nullptr;
  }
  search->RunDirectory = pattern;
  search->CleanupSlot = RegisterCleanup(RemoveRunDirectory, search->RunDirectory.data());
  search->CaptureFile = search->RunDirectory + "/" + kTemporaryFileName;
  search->ErrorFile = search->RunDirectory + "/" + kErrorFileName;
  // Watched before anything can be written, so no write goes by unseen.
  search->Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (search->Notify < 0 || inotify_add_watch(search->Notify, search->RunDirectory.c_str(),
                                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0) {
    error = errno;
    reason = "Cannot watch the search's directory: " + std::string(std::strerror(error));
    return nullptr;
  }

  TSearchSetup own = setup;
  own.Paths.PrivateDirectory = search->RunDirectory;
  TCommandLine command = SearchCommandFor(own, /*detached=*/true);
  command.Pipeline.ErrorFile = search->ErrorFile;
  command.Pipeline.Stages.front().Environment.push_back("KELDOR_CAPTURE_DIR=" +
                                                        search->RunDirectory);
  search->Started = std::chrono::steady_clock::now();
  std::size_t failed = 0;
  search->Pipeline = StartGrep(command.Pipeline, error, &failed);
  if (search->Pipeline == nullptr) {
    if (error != E2BIG) {
      const std::string& program = failed == 0 ? setup.Paths.GrepPath : setup.Paths.PipePath;
      reason = "Cannot start " + program + ": " + std::strerror(error);
    }
    return nullptr;
  }
  return search;
}

TLiveSearch::~TLiveSearch() {
  Unwatch();
  if (Pipeline != nullptr && !Pipeline->Ended()) {
    Pipeline->StopAndReap(kStopGraceMs);
  }
  Pipeline.reset();
  Follower.reset();
  RemoveFiles();
  if (Notify >= 0) {
    close(Notify);
  }
}

void TLiveSearch::RemoveFiles() {
  if (RunDirectory.empty()) {
    return;
  }
  if (!FilesRemoved) {
    RemovePrivateDirectory(RunDirectory.c_str());
    FilesRemoved = true;
  }
  if (CleanupSlot >= 0) {
    UnregisterCleanup(CleanupSlot);
    CleanupSlot = -1;
  }
}

void TLiveSearch::Follow(TProgram& program, TLineCollection& lines, std::function<void()> onLines,
                         std::function<void()> onEnd) {
  Sources = &program.EventSources();
  Filled = &lines;
  OnLines = std::move(onLines);
  OnEnd = std::move(onEnd);
  Follower = std::make_unique<TResultFileFollower>(lines, TLowMemoryTest());
  NotifyWatch = Sources->WatchDescriptor(Notify, [this] {
    // Every event only says "look again"; they are drained so the descriptor goes quiet.
    alignas(inotify_event) char buffer[4096];
    while (read(Notify, buffer, sizeof(buffer)) > 0) {
    }
    TakeWhatCame();
  });
  for (std::size_t i = 0; i < Pipeline->StageCount() && i < 2; ++i) {
    const int end = Pipeline->EndDescriptor(i);
    if (end >= 0) {
      EndWatches[i] = Sources->WatchDescriptor(end, [this, i] {
        Sources->UnwatchDescriptor(EndWatches[i]);
        EndWatches[i] = 0;
        StageEnded();
      });
    }
  }
  // What came before the watch was set up.
  TakeWhatCame();
}

void TLiveSearch::Unwatch() {
  if (Sources == nullptr) {
    return;
  }
  if (NotifyWatch != 0) {
    Sources->UnwatchDescriptor(NotifyWatch);
  }
  for (TSourceHandle& watch : EndWatches) {
    if (watch != 0) {
      Sources->UnwatchDescriptor(watch);
      watch = 0;
    }
  }
  if (MoreTimer != 0) {
    Sources->StopTimer(MoreTimer);
  }
  if (KillTimer != 0) {
    Sources->StopTimer(KillTimer);
  }
  NotifyWatch = MoreTimer = KillTimer = 0;
  if (CompactTimer != 0) {
    Sources->StopTimer(CompactTimer);
    CompactTimer = 0;
  }
}

void TLiveSearch::TakeWhatCame() {
  if (End != TSearchEnd::None || Follower == nullptr || !Follower->Open(CaptureFile)) {
    return;
  }
  // Pieces until the file is caught up with or the turn's time is used up, so that keys and the
  // screen wait no longer than that for the loop.
  const auto turn_end = std::chrono::steady_clock::now() + kTurnTime;
  TResultFileFollower::TStep step;
  do {
    step = Follower->ReadMore(kBytesPerPiece);
  } while (!step.CaughtUp && step.End == TReadEnd::Complete &&
           std::chrono::steady_clock::now() < turn_end);
  Widest = Follower->Longest();
  if (!step.CaughtUp && MoreTimer == 0) {
    // The rest after the events that wait: the loop comes back at once.
    MoreTimer = Sources->StartTimer(0, [this] {
      MoreTimer = 0;
      TakeWhatCame();
    });
  }
  if (step.End != TReadEnd::Complete && step.End != TReadEnd::NotOpened) {
    // Memory ran short or the file could not be read: the search cannot be shown whole.
    ReadEnd = step.End;
    Stop();
  }
  if (OnLines) {
    OnLines();
  }
}

void TLiveSearch::StageEnded() {
  if (!Pipeline->Reap()) {
    return;
  }
  Finish();
}

void TLiveSearch::Stop() {
  if (End != TSearchEnd::None || StopAsked) {
    return;
  }
  StopAsked = true;
  Pipeline->Stop();
  if (Sources != nullptr) {
    KillTimer = Sources->StartTimer(kStopGraceMs, [this] {
      KillTimer = 0;
      Pipeline->Kill();
    });
  }
}

void TLiveSearch::StopNow() {
  if (End != TSearchEnd::None) {
    return;
  }
  StopAsked = true;
  OnEnd = nullptr;
  OnLines = nullptr;
  Pipeline->StopAndReap(kStopGraceMs);
  Finish();
}

void TLiveSearch::Finish() {
  Unwatch();
  Ended = std::chrono::steady_clock::now();
  if (Follower != nullptr) {
    Follower->Open(CaptureFile);
    // A stopped search keeps whole lines only: the last one may have been cut by the stop.
    const TReadEnd end =
        Follower->Finish(/*compact=*/Sources == nullptr, /*keepUnended=*/!StopAsked);
    Widest = Follower->Longest();
    if (ReadEnd == TReadEnd::Complete) {
      ReadEnd = end;
    }
  }
  Errors = ReadStart(ErrorFile, kErrorBytesKept);
  GrepExit = Pipeline->ExitCode(0);
  const bool grep_well = GrepExit == 0 || GrepExit == 1;
  const bool capture_well = Pipeline->StageCount() < 2 || Pipeline->ExitCode(1) == 0;
  if (ReadEnd != TReadEnd::Complete) {
    End = TSearchEnd::Failed;
  } else if (StopAsked) {
    End = TSearchEnd::Stopped;
  } else if (grep_well && capture_well) {
    End = TSearchEnd::Done;
  } else {
    End = TSearchEnd::Failed;
  }
  // Asked before the run's files go, which gives their room back.
  DiskFull = !capture_well && NoRoomLeftAt(RunDirectory);
  const int capture = Follower != nullptr ? Follower->ReleaseDescriptor() : -1;
  Follower.reset();
  RemoveFiles();
  CloseAside(capture);
  if (OnLines) {
    OnLines();
  }
  if (OnEnd) {
    OnEnd();
  }
  if (Sources != nullptr && Filled != nullptr) {
    // The item array's spare room goes back once the end is on screen: copying the items of a
    // long result takes a while, which the last line need not wait for.
    CompactTimer = Sources->StartTimer(kCompactAfterMs, [this] {
      CompactTimer = 0;
      Filled->Compact();
    });
  }
}

TSearchFailure TLiveSearch::Failure(std::string errors) const {
  TSearchFailure failure;
  for (std::size_t i = 0; Pipeline != nullptr && i < Pipeline->StageCount() && i < 2; ++i) {
    TStageEnd& stage = i == 0 ? failure.Grep : failure.Capture;
    stage.Ran = true;
    stage.ExitCode = Pipeline->ExitCode(i);
    stage.Signal = Pipeline->TermSignal(i);
  }
  failure.DiskFull = DiskFull;
  failure.Directory = RunDirectory;
  failure.Errors = std::move(errors);
  return failure;
}

std::chrono::steady_clock::duration TLiveSearch::Elapsed() const {
  return (End == TSearchEnd::None ? std::chrono::steady_clock::now() : Ended) - Started;
}
