// The steps of a search that need no screen: GREP's defaults read into the record, an update of
// GREP's defaults, and the command line of a search, whose output siphonex leaves in KELDOR.$$$
// in the private directory (the live search, live_search.h, gives it a directory of its own).
// The search dialog calls the update, the start-up the defaults query once; each waits for its
// run through the one starter (grep_start.h) and returns the DOS-style error code.
#pragma once

#include <cstdint>
#include <string>

#include "app/grep_run/added_options.h"
#include "app/grep_run/command_line.h"
#include "app/grep_run/search_options.h"

inline constexpr char kTemporaryFileName[] = "KELDOR.$$$";

// Everything a search needs besides the screen: the programs and the private directory, the
// one search options record, and the number of the next result window. The start-up state owns
// the one setup of a run (startup.h) and hands it to the application, which passes it on to the
// search dialog, the change-directory step and the result windows; nothing here is
// program-wide.
struct TSearchSetup {
  TGrepCommandPaths Paths;
  TSearchOptions* Record = nullptr;
  // "SSSS:OOOO" of Record, for siphonex mode 1.
  std::string AddressText;
  // The number the next result window gets; numbers are never given out again.
  uint16_t NextResultNumber = 1;
  // The options beyond the record's eleven, which every search and update spells out.
  TAddedOptions Added = {};
};

// Runs "GREP ? | siphonex 1 SSSS:OOOO"; siphonex rewrites the option word and the set. Then GREP's
// help text, written to a file in the private directory, gives the added options' stored states
// (setup.Added, wanted and stored alike); a GREP without them leaves them off.
int RunDefaultsQuery(TSearchSetup& setup, bool detached);

// How long the update (and the defaults query after it) may take before it is stopped.
inline constexpr int kUpdateLimitMs = 5000;

// Makes GREP store the record's options as its defaults (with a one-line input file in the
// private directory, removed afterwards), then reads them back with a defaults query, so the
// record shows the new defaults and the update bit is clear. Search text and mask are untouched.
// Each step is stopped after kUpdateLimitMs: ETIMEDOUT then. When GREP ran but could not store
// them (it ended with an error), GREPMESSAGE gets what it wrote to its error output (or a line
// saying it failed, when it wrote nothing) and the result is EIO; the record then shows the
// defaults GREP still has.
int RunUpdate(TSearchSetup& setup, bool detached, std::string& grepMessage);

// The record's option text with the added letters behind it.
std::string SearchOptionText(const TSearchSetup& setup);

// The search command line for the record's present contents.
TCommandLine SearchCommandFor(const TSearchSetup& setup, bool detached);
