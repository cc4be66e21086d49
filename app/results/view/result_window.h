// TResultWindow, the window that shows one search's lines: it covers the whole desktop, carries
// the number it is given (never reused: the search setup counts them), is tileable, and holds a
// TResultViewer (result_viewer.h) between its standard scroll bars. It answers the window list's
// query, so the window list shows it. The search dialog (search_dialog.h) makes one for every
// search the moment it starts: the window owns the running search (live_search.h) and fills
// while it runs, showing its first lines; End or Ctrl-PgDn during the search takes the focus to
// the last line and keeps it there as lines come, until the user moves up. The line count on its
// frame's bottom line (result_line_count.h) tells how the search goes from the value the window
// gives it (search_status.h: "Searching... 12,345 lines", renewed at most ten times a second, with
// the time once it is over a second), then the final count, "No lines found", or that it was
// stopped or failed. Esc, Ctrl-C and Window|Stop search (cmStopSearch) stop a running search;
// closing the window stops it too. Saving (save_results.h) recognises the window by its exact type.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/results/view/search_status.h"
#include "framework/terminal/event_sources.h"
#include "framework/views/window.h"

class TLiveSearch;
class TResultViewer;
struct TResultSearch;
class TScrollBar;
class TResultLineCount;
struct TResultSearch;

// Sent (through the event queue, so never from inside the loop's sources) to the window whose
// search has ended; InfoPtr is the window.
inline constexpr uint16_t cmSearchEnded = 20040;

class TResultWindow : public TWindow {
 public:
  // FILENAME is read; TITLE is the window's title and the name its messages use ("KELDOR.$$$"
  // for a search, whose file lives in the private directory).
  // NUMBER is its window number (the search setup hands them out, search_runs.h).
  TResultWindow(const std::string& fileName, const std::string& title, uint16_t number);
  // The window of SEARCH, which has just started and which it now owns.
  TResultWindow(std::unique_ptr<TLiveSearch> search, const std::string& title, uint16_t number);
  ~TResultWindow() override;

  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  // The blue window's colours and a ninth, the viewer's match colour.
  const TPalette& GetPalette() const override;

  // The search the window holds: the viewer's, and the name its bottom frame line shows.
  void SetSearch(const TResultSearch& search);
  // The viewer's rows were narrowed or shown whole again: the frame's count says so at once.
  void RowsChanged();
  // The window's context, told apart while its search runs (the status line then offers Stop).
  uint16_t GetHelpCtx() override;

  // True while its search runs.
  bool SearchRunning() const;
  // Asks the running search to stop (it ends a moment later).
  void StopSearch();
  // Stops the running search and waits for its end.
  void StopSearchNow();
  TLiveSearch* Search() const { return Running.get(); }
  // Takes SEARCH, which has just started, in place of the window's own: the running search is
  // stopped and waited for, and its lines go before the new ones come, so the window never mixes
  // the lines of two searches. INFO is what the viewer knows of the new search.
  void Restart(std::unique_ptr<TLiveSearch> search, const TResultSearch& info);
  // When set, a failed search hands it GREP's message instead of showing a box.
  std::function<void(const std::string& message)> OnFailure;
  // The state of its search as of now (none for a window made from a file).
  std::optional<TSearchStatus> SearchStatus();

  TResultViewer* Interior = nullptr;

 private:
  void Build(TResultViewer* viewer, TScrollBar* bar);
  void Follow();
  void LinesCame();
  void SearchEnded();
  void ShowProgress();
  void AnnounceEnd();
  void UpdateStopCommand();

  std::unique_ptr<TLiveSearch> Running;
  TResultLineCount* Count = nullptr;
  // The focus follows the end of a filling result from End or Ctrl-PgDn on, until the user moves
  // the focus or the view up.
  bool Following = false;
  int FollowedTop = 0;
  int FollowedFocus = 0;
  // The count the line shows while the search runs, renewed at most ten times a second.
  long long ShownLines = 0;
  long long ShownFiles = 0;
  TSourceHandle ProgressTimer = 0;
  std::chrono::steady_clock::time_point LastProgress;
};

// Stops every running search of the windows in GROUP (the desktop) and waits for their ends:
// what Alt-X does first.
void StopRunningSearches(TGroup* group);
