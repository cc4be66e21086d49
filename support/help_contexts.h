// The help contexts that the stored menus, dialogs and hints link to, by name. A help context
// selects a view's hint on the status line ("Hints" holds one text per context) and its help
// topic; the numbers are stored in the resource, so they never change. The framework's own
// contexts (hcNoContext, hcDragging) come from framework/views/view.h, and the colour dialog's
// controls carry 10255 to 10259 from the framework itself. The hint list holds further keys that
// no view selects; they keep their numbers in resources/hints.cpp.
#pragma once

#include <cstdint>

enum : uint16_t {
  // The first of the program's contexts: the status line's program-wide definition starts here.
  hcProgram = 10000,
  // The about dialog reports its own context plus its focused control's (the OK button carries
  // hcAboutOK - hcAboutDialog), so its hint is hcAboutOK's.
  hcAboutDialog = 10000,
  hcAboutOK = 10105,

  // The menu bar's titles.
  hcSystemMenu = 10018,
  hcFileMenu = 10019,
  hcOptionsMenu = 10025,
  hcWindowMenu = 10026,
  hcHelpMenu = 10027,

  // The menu items.
  hcAbout = 10015,
  hcClearDesktop = 10017,
  hcVersionHistory = 10311,
  hcOpenSearch = 10028,
  hcSaveResultsAs = 10031,
  hcChangeDir = 10033,
  hcDosShell = 10036,
  hcExit = 10037,
  hcShortLines = 10214,  // Options|Lines while 43/50 lines are shown: choosing it gives 25
  hcAllLines = 10215,    // Options|Lines while 25 lines are shown: choosing it gives 43/50
  hcMouseOptions = 10080,
  hcColors = 10075,
  hcShowHeapView = 10330,  // Options|Heap view while the heap view is hidden
  hcHideHeapView = 10331,  // Options|Heap view while the heap view is shown
  hcSaveOptions = 10076,
  hcRetrieveOptions = 10077,
  hcResize = 10083,
  hcTile = 10085,
  hcCascade = 10086,
  hcNext = 10087,
  hcPrevious = 10088,
  hcClose = 10089,
  hcWindowList = 10095,
  hcHelpContents = 10096,
  hcHelpIndex = 10097,
  hcHelpPreviousTopic = 10099,
  hcHelpOnHelp = 10100,

  // Dialog controls.
  hcOK = 10101,
  // The search dialog's controls: its stored controls carry none, the dialog tells F1 these.
  hcSearchText = 10106,
  hcFileMasks = 10107,
  hcSearchOptions = 10108,
  hcWordCharacters = 10109,
  hcStartButton = 10110,
  hcDirectoryButton = 10111,
  hcCloseSearchDialog = 10113,
  hcCancel = 10102,
  hcDirInput = 10120,
  hcDirTree = 10121,
  hcChDirButton = 10122,
  hcRevert = 10123,
  hcDialogHelp = 10124,
  hcReverseMouse = 10240,
  hcDoubleClickSpeed = 10241,
  hcColorGroups = 10255,
  hcColorItems = 10256,
  hcColorForeground = 10257,
  hcColorBackground = 10258,
  hcColorMonochrome = 10259,
  hcWindowListBox = 10270,
  hcDeleteWindowEntry = 10271,
  hcWindowListHelp = 10272,
  hcVersionList = 10317,
  hcVersionListOK = 10318,

  // Result windows and running searches.
  hcStopSearch = 10340,
  hcEditLine = 10341,
  hcOpenResults = 10342,
  hcFindInWindow = 10343,
  hcFindNext = 10344,
  hcFindPrevious = 10345,
  hcResultWindow = 10346,
  hcHelpWindow = 10347,

  // Additions.
  hcSearchAsYouType = 10348,
  hcRememberSearches = 10349,
  hcContextLines = 10350,
  hcExtendedRegex = 10351,
  hcIgnoreFiles = 10352,
  hcArchives = 10353,
  hcNarrow = 10354,
  hcPreview = 10355,
  hcNextFile = 10356,
  hcPreviousFile = 10357,
  hcReplace = 10358,
  hcUndoReplace = 10359,
  // A result window while its search runs: its status line offers Ctrl-C Stop.
  hcResultSearching = 10360,
};
