// TLiveSearch, one search that runs beside the event loop: GREP.COM | siphonex 2 started in a
// subdirectory of its own inside the private directory, where siphonex writes KELDOR.$$$ and
// GREP's standard error goes to GREP.ERR (nothing reaches the screen). GREP.COM is told that
// directory (KELDOR_CAPTURE_DIR), so it never reads the capture it feeds. The event loop wakes
// the search when siphonex has written (an inotify watch on the directory) and when a program
// ends (its pidfd); between those nothing runs, so a silent GREP costs no CPU. What has come is
// split into the lines of the result window (result_window.h) for a bounded time per wake-up
// (a backlog on reader threads), so keys are answered while a large result streams. Stop sends
// SIGTERM to the programs' process group and SIGKILL a second later; the lines so far stay. At the
// end the capture file and the directory are removed, as a finished search's KELDOR.$$$ always was.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/grep_run/search_failure.h"
#include "app/grep_run/search_runs.h"
#include "app/results/read/line_collection.h"
#include "app/results/read/result_file_reader.h"
#include "framework/terminal/event_sources.h"
#include "platform/running_pipeline.h"

class TProgram;

enum class TSearchEnd {
  // Still running (or stopping).
  None,
  // GREP and siphonex ended well (GREP found lines, or none).
  Done,
  // Stopped by the user; the lines so far are kept.
  Stopped,
  // GREP reported an error (exit code 2), ended on a signal, or the capture failed.
  Failed,
};

class TLiveSearch {
 public:
  // How long Stop waits after SIGTERM before SIGKILL.
  static constexpr int kStopGraceMs = 1000;
  // The capture file is taken a piece at a time, for at most about the turn's time per wake-up
  // (a piece of a backlog is read on several threads, a few milliseconds' work).
  static constexpr std::size_t kBytesPerPiece = 4 * 1024 * 1024;
  static constexpr std::chrono::milliseconds kTurnTime{10};
  // How long after the end the item array's spare room is given back: the end is drawn first.
  static constexpr int kCompactAfterMs = 200;

  // Starts the search that SETUP's record describes. Null when it could not start: ERROR is
  // E2BIG for a command line beyond what the system passes, else the errno of the failed start
  // (REASON then names the program and why).
  static std::unique_ptr<TLiveSearch> Start(const TSearchSetup& setup, int& error,
                                            std::string& reason);
  // A search still running is stopped (SIGTERM, SIGKILL after the grace) and reaped first.
  ~TLiveSearch();
  TLiveSearch(const TLiveSearch&) = delete;
  TLiveSearch& operator=(const TLiveSearch&) = delete;

  // Starts filling LINES through PROGRAM's event sources: ONLINES after lines came in, ONEND
  // once, when the search has ended (both from the event loop, never from inside a view).
  void Follow(TProgram& program, TLineCollection& lines, std::function<void()> onLines,
              std::function<void()> onEnd);

  void Stop();
  // Stops and waits (at most the grace, then SIGKILL) for the end; no callback runs.
  void StopNow();

  bool Running() const { return End == TSearchEnd::None; }
  TSearchEnd Ending() const { return End; }
  // GREP's exit code once ended (-1 when a signal ended it).
  int GrepExitCode() const { return GrepExit; }
  // The first lines GREP (or siphonex) wrote on standard error, as they came.
  const std::string& ErrorText() const { return Errors; }
  // Once ended: how each program ended, for the words of a failure (ERRORS as shown).
  TSearchFailure Failure(std::string errors) const;
  // Why the reading ended short (memory, a read error), or Complete.
  TReadEnd ReadEnding() const { return ReadEnd; }
  std::chrono::steady_clock::duration Elapsed() const;
  // The widest line so far, in cells on screen.
  int Longest() const { return Widest; }
  // The private subdirectory of this run.
  const std::string& Directory() const { return RunDirectory; }
  pid_t Group() const { return Pipeline ? Pipeline->Group() : -1; }

 private:
  TLiveSearch() = default;
  void Unwatch();
  void TakeWhatCame();
  void StageEnded();
  void Finish();
  void RemoveFiles();

  std::string RunDirectory;
  std::string CaptureFile;
  std::string ErrorFile;
  int CleanupSlot = -1;
  int Notify = -1;
  std::unique_ptr<TRunningPipeline> Pipeline;
  std::unique_ptr<TResultFileFollower> Follower;
  TEventSources* Sources = nullptr;
  TSourceHandle NotifyWatch = 0;
  TSourceHandle EndWatches[2] = {0, 0};
  TSourceHandle MoreTimer = 0;
  TSourceHandle KillTimer = 0;
  TSourceHandle CompactTimer = 0;
  // The lines Follow fills.
  TLineCollection* Filled = nullptr;
  std::function<void()> OnLines;
  std::function<void()> OnEnd;
  std::chrono::steady_clock::time_point Started;
  std::chrono::steady_clock::time_point Ended;
  int Widest = 0;
  bool StopAsked = false;
  bool FilesRemoved = false;
  TSearchEnd End = TSearchEnd::None;
  int GrepExit = -1;
  bool DiskFull = false;
  std::string Errors;
  TReadEnd ReadEnd = TReadEnd::Complete;
};

// The name of the file GREP's standard error goes to, in the run's directory.
inline constexpr char kErrorFileName[] = "GREP.ERR";
