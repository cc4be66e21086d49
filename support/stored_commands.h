// The program's own command numbers that its stored menus and buttons carry. The framework's
// commands (cmOK, cmClose, cmChangeDir...) come from framework/core/commands.h; these are
// Keldor's, and they are what the program's dispatch answers to. Both the resource builder and
// the program include this header, which is why it sits below both. The DOS shell's number is
// named cmKeldorDosShell here because the framework already uses cmDosShell for its own value.
#pragma once

#include <cstdint>

enum : uint16_t {
  cmAbout = 101,
  cmOpenSearch = 103,
  cmSaveResultsAs = 106,
  cmKeldorDosShell = 108,
  cmColors = 109,
  cmToggleLines = 110,
  cmClearDesktop = 111,
  cmWindowList = 112,
  cmMouseOptions = 113,
  cmSaveOptions = 119,
  cmRetrieveOptions = 120,
  cmVersionHistory = 121,
  cmHeapView = 126,
  cmStartSearch = 200,
  cmHelpPreviousTopic = 4001,
  cmHelpContents = 4002,
  cmHelpIndex = 4003,
  cmHelpOnHelp = 4004,
  cmDeleteWindowEntry = 20031,
  // Result windows and running searches.
  cmStopSearch = 130,
  cmEditLine = 131,
  cmOpenResults = 132,
  cmFindInWindow = 133,
  cmFindNext = 134,
  cmFindPrevious = 135,
  // Additions: the search-as-you-type and history settings, GREP's added options, and the result
  // window's narrowing, preview, file jumps and replace.
  cmSearchAsYouType = 136,
  cmRememberSearches = 137,
  cmContextLines = 138,
  cmExtendedRegex = 139,
  cmIgnoreFiles = 140,
  cmArchives = 141,
  cmNarrow = 142,
  cmPreview = 143,
  cmNextFile = 144,
  cmPreviousFile = 145,
  cmReplace = 146,
  cmUndoReplace = 147,
};
