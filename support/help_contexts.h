// The help contexts that the stored menus, dialogs and hints link to, by name. A help context
// selects a view's hint on the status line and its help topic; the numbers are stored in the
// resource, so they never change.
#pragma once

#include <cstdint>

enum : uint16_t {
  // Result windows and running searches.
  hcStopSearch = 10340,
  hcEditLine = 10341,
  hcOpenResults = 10342,
  hcFindInWindow = 10343,
  hcFindNext = 10344,
  hcFindPrevious = 10345,
  hcResultWindow = 10346,
  hcHelpWindow = 10347,
};
