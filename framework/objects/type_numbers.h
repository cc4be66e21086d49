// The registered stream type numbers, one table for the whole program. Every layer registers
// its types under these names (stream_registry.h); stored resources and the desktop file
// depend on the numbers, so they never change. 0 is the null object.
#pragma once

#include <cstdint>

enum : uint16_t {
  // framework/views
  otView = 1,
  otFrame = 2,
  otScrollBar = 3,
  otScroller = 4,
  otListViewer = 5,
  otGroup = 6,
  otWindow = 7,
  // framework/dialogs and framework/controls
  otDialog = 10,
  otInputLine = 11,
  otButton = 12,
  otCluster = 13,
  otRadioButtons = 14,
  otCheckBoxes = 15,
  otListBox = 16,
  otStaticText = 17,
  otLabel = 18,
  otHistory = 19,
  otParamText = 20,
  // the colour dialog
  otColorSelector = 21,
  otMonoSelector = 22,
  otColorDisplay = 23,
  otColorGroupList = 24,
  otColorItemList = 25,
  otColorDialog = 26,
  // the desktop
  otBackground = 30,
  otDeskTop = 31,
  // framework/menus
  otMenuBar = 40,
  otMenuBox = 41,
  otStatusLine = 42,
  // framework/objects
  otCollection = 50,
  otStringCollection = 51,
  otStringList = 52,  // TStrListMaker is written under this number too
  otResourceCollection = 53,
  // the standard file and change-directory dialogs
  otFileInputLine = 60,
  otFileCollection = 61,
  otFileList = 62,
  otFileInfoPane = 63,
  otFileDialog = 64,
  otDirCollection = 65,
  otDirListBox = 66,
  otChDirDialog = 67,
  otSortedListBox = 68,
  // Keldor's own
  otHintStatusLine = 20000,
  otStackCollection = 20020,
  otQueueCollection = 20021,
  otLimitedCollection = 20022,
  otUnsortedStrCollection = 20023,
  otDoubleClickTester = 20040,
  otMouseOptionsDialog = 20041,
};
