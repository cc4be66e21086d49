// The framework's standard command numbers. Commands are 16-bit values carried by menu items,
// status-line items, buttons and command or broadcast events; an application adds its own above
// these. Numbers 50 to 99 are broadcasts the framework sends between its views.
#pragma once

#include <cstdint>

enum : uint16_t {
  cmValid = 0,
  cmQuit = 1,
  cmError = 2,
  cmMenu = 3,
  cmClose = 4,
  cmZoom = 5,
  cmResize = 6,
  cmNext = 7,
  cmPrev = 8,
  cmHelp = 9,
  // Dialog ends.
  cmOK = 10,
  cmCancel = 11,
  cmYes = 12,
  cmNo = 13,
  cmDefault = 14,
  // Standard application commands.
  cmCut = 20,
  cmCopy = 21,
  cmPaste = 22,
  cmUndo = 23,
  cmClear = 24,
  cmTile = 25,
  cmCascade = 26,
  cmNew = 30,
  cmOpen = 31,
  cmSave = 32,
  cmSaveAs = 33,
  cmSaveAll = 34,
  cmChDir = 35,
  cmDosShell = 36,
  cmCloseAll = 37,
  // Broadcasts between views.
  cmReceivedFocus = 50,
  cmReleasedFocus = 51,
  cmCommandSetChanged = 52,
  cmScrollBarChanged = 53,
  cmScrollBarClicked = 54,
  cmSelectWindowNum = 55,
  cmListItemSelected = 56,
  cmRecordHistory = 60,
  cmGrabDefault = 61,
  cmReleaseDefault = 62,
  // A short notice for the status line to show for a moment; InfoPtr is a const std::string*.
  cmStatusNotice = 63,
  // Standard dialogs.
  cmFileFocused = 102,
  cmFileDoubleClicked = 103,
  cmFileOpen = 800,
  cmFileReplace = 801,
  cmFileClear = 802,
  cmFileInit = 803,
  cmChangeDir = 804,
  cmRevert = 805,
  cmDirSelection = 806,
  // Colour dialog broadcasts.
  cmColorForegroundChanged = 71,
  cmColorBackgroundChanged = 72,
  cmColorSet = 73,
  cmNewColorItem = 74,
  cmNewColorIndex = 75,
  cmSaveColorIndex = 76,
};
