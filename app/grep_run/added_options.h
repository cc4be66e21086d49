// The options GREP.COM has beyond the eleven of the search options record (the rows its letter
// table, grep/option_letters.h, marks as added: context lines, ignore files, archives and the
// extended dialect where GREP has it). The record's layout stays as it is, so they are kept
// here, beside it in the search setup (search_runs.h): what keldor will ask for and what GREP's
// stored defaults said when they were last read. siphonex reads only the eleven letters back
// into the record; these are read from GREP's own help text, whose state column the same table
// writes. The Options menu items (app/added_option_items.h) change them, and the search and the
// update of the defaults spell them out on GREP's command line.
#pragma once

#include <string>
#include <string_view>

#include "grep/options.h"

struct TAddedOptions {
  // Only the added letters' fields of each are used.
  grepcom::Options Wanted;
  grepcom::Options Stored;
};

// Whether GREP.COM has the added letter LETTER as an on/off option (a Number letter is not one).
bool HasAddedSwitch(char letter);
// The state of the added on/off letter LETTER in OPTIONS; false when GREP has no such letter.
bool AddedSwitch(const grepcom::Options& options, char letter);
// Switches LETTER over in OPTIONS; false (nothing changed) when GREP has no such letter.
bool FlipAddedSwitch(grepcom::Options& options, char letter);

// The numbers Options|Context lines goes through, -1 (none) first.
inline constexpr int kContextLineSteps[] = {-1, 1, 2, 3, 5, 10};
// The step after N: a number between steps goes to the next larger one, 10 and above to none.
int NextContextLines(int n);

// The added letters keldor must spell out: those it wants on, and those it wants off that the
// stored defaults have on, so a command line with every added option off and stored off is
// the one GREP always had. "e+g-x3"-like text, letters in table order, "" for none. It goes
// right behind the record's option text, in the same argument.
std::string AddedOptionText(const TAddedOptions& options);

// Reads the added letters' states from GREP's help text (its "  -X+  meaning" rows) into
// OPTIONS; letters not found keep their value. False when no added row was found at all.
bool ReadAddedStates(std::string_view help_text, grepcom::Options& options);
