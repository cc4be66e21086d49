// Options|Context lines, Options|Extended regex, Options|Ignore files and Options|Archives: the
// menu items of GREP's added options (app/grep_run/added_options.h). Each rewrites its item's key
// text with its state ("Off"/" On", the number of context lines), which the next search and an
// update of GREP's defaults pass on; an item whose letter the GREP in use lacks is disabled.
#pragma once

#include <cstdint>

struct TAddedOptions;

// True for the four commands of the items.
bool IsAddedOptionCommand(uint16_t command);
// Carries out COMMAND (one of the four) on OPTIONS and shows the new state.
void AddedOptionCommand(TAddedOptions& options, uint16_t command);
// Every item's key text from OPTIONS, and the enabling after what GREP has.
void ShowAddedOptions(const TAddedOptions& options);
