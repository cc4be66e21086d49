// TSearchDialog, the modeless dialog in which the user states a search: the stored "GrepInput"
// dialog rebuilt as this type, exchanging its data with the search setup's one record. Esc and
// Cancel close it at once; Start (cmStartSearch, also Enter through the default button) runs
// StartSearch: the update of GREP's defaults (bounded in time), or a search that starts beside
// the event loop (live_search.h) into a new result window (result_window.h) on the desktop; the
// dialog stays usable while searches run. The screenless steps are in search_runs.h; the
// application (keldor_app.h) opens it at start and for File|Open.
//
// With search as you type on (the settings, keldor_settings.h), a change of the dialog's data
// starts the search without Enter, at once after a pause in typing and otherwise when the typing
// pauses (at most one search a pause while keys come fast), in one result window that each later
// search reuses; a search string GREP would refuse is caught first and its message becomes
// the dialog's status text, which the application lays over the status line, so no box opens and
// the last good result stays. The status text also warns while blanks split the search text.
// With remember searches on, the search text and mask have history lists and the dialog starts
// on the last search.
#pragma once

#include <chrono>
#include <string>

#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "framework/terminal/event_sources.h"
#include "support/resource_dialog.h"

struct TKeldorSettings;
class TResultWindow;

// The history lists of the search text and the mask.
inline constexpr uint16_t kSearchTextHistoryId = 120;
inline constexpr uint16_t kFileMaskHistoryId = 121;

class TSearchDialog : public TResourceDialog {
 public:
  // The stored "GrepInput" of RESOURCE as a search dialog showing an empty search text, the mask
  // "*.PAS" and the options of the last Start; null when the resource does not hold a plain
  // dialog under that key.
  // SEARCH is the run's search setup (search_runs.h): its record holds the dialog's data.
  // SETTINGS, when given, must outlive the dialog: with RememberSearches the dialog shows the last
  // search instead and has history lists; with SearchAsYouType a pause starts a search.
  static TSearchDialog* Create(TResourceFile& resource, TSearchSetup& search,
                               TKeldorSettings* settings = nullptr);
  // Rebuilds the stored dialog's form as a search dialog.
  explicit TSearchDialog(TStream& s);
  ~TSearchDialog() override;

  void HandleEvent(TEvent& event) override;

  void StartSearch();

  // The help topic of the focused control (search text, masks, options, set, each button): the
  // stored dialog's controls carry no help context, so F1 asks the dialog. The dialog's own
  // topic when nothing it knows is focused.
  uint16_t HelpTopic() const;

  // What the status line should say while the dialog is focused: GREP's refusal of the text
  // typed, else the warning that blanks split it; "" for nothing.
  std::string StatusText() const;
  // The window that searches as you type reuse; null when there is none (any more).
  TResultWindow* TypedWindow() const;

  // The pause in typing after which a search starts by itself; also the least time between two
  // searches started while typing (the first key after a pause searches at once).
  static int TypingPauseMs;

 private:
  TSearchSetup* Search = nullptr;
  TKeldorSettings* Settings = nullptr;

  // The dialog's data as last seen, to notice a change.
  TSearchOptions Seen{};
  // The data of the search the typed window shows; valid once one has started.
  TSearchOptions Typed{};
  bool TypedValid = false;
  // The last search typed, remembered when the dialog closes unless Enter remembered one since.
  TSearchOptions Started{};
  bool StartedValid = false;
  TResultWindow* TypedResults = nullptr;
  uint16_t TypedNumber = 0;
  TSourceHandle PauseTimer = 0;
  std::chrono::steady_clock::time_point LastTypedStart;
  std::string SplitWarning;
  std::string Refusal;

  void NoticeChange();
  void PauseEnded();
  void StopPause();
  void AddHistories();
  // The last search goes into the settings (and their file) while searches are remembered.
  void RememberSearch(const TSearchOptions& record);

  // Takes the dialog off the desktop and destroys it; the caller must not touch it afterwards.
  void CloseSelf();
};

// The message of a search whose command line is longer than can be passed.
extern const char kCommandLineTooLong[];
// The start of the message for a word-character set GREP would not read as one set.
extern const char kBadWordSet[];
// The start of the message of an update that GREP could not store; GREP's own words follow.
extern const char kUpdateFailed[];
// The message of an update of GREP's defaults that did not end in time.
extern const char kUpdateTooLong[];
