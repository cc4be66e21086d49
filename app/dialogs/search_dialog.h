// TSearchDialog, the modeless dialog in which the user states a search: the stored "GrepInput"
// dialog rebuilt as this type, exchanging its data with the search setup's one record. Esc and
// Cancel close it at once; Start (cmStartSearch, also Enter through the default button) runs
// StartSearch: the update of GREP's defaults (bounded in time), or a search that starts beside
// the event loop (live_search.h) into a new result window (result_window.h) on the desktop; the
// dialog stays usable while searches run. The screenless steps are in search_runs.h; the
// application (keldor_app.h) opens it at start and for File|Open.
#pragma once

#include "app/grep_run/search_runs.h"
#include "support/resource_dialog.h"

class TSearchDialog : public TResourceDialog {
 public:
  // The stored "GrepInput" of RESOURCE as a search dialog showing an empty search text, the mask
  // "*.PAS" and the options of the last Start; null when the resource does not hold a plain
  // dialog under that key.
  // SEARCH is the run's search setup (search_runs.h): its record holds the dialog's data.
  static TSearchDialog* Create(TResourceFile& resource, TSearchSetup& search);
  // Rebuilds the stored dialog's form as a search dialog.
  explicit TSearchDialog(TStream& s);

  void HandleEvent(TEvent& event) override;

  void StartSearch();

  // The help topic of the focused control (search text, masks, options, set, each button): the
  // stored dialog's controls carry no help context, so F1 asks the dialog. The dialog's own
  // topic when nothing it knows is focused.
  uint16_t HelpTopic() const;

 private:
  TSearchSetup* Search = nullptr;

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
