// Keldor's command numbers. The stored menus and buttons carry those of
// support/stored_commands.h (the DOS shell's is cmKeldorDosShell there, as the framework's
// cmDosShell is another number); the two here are only ever sent in the running program: the
// window list's query and the idle broadcast.
#pragma once

#include <cstdint>

#include "support/stored_commands.h"

enum : uint16_t {
  cmWindowListQuery = 20032,
  cmIdleUpdate = 65535,
};
