// RegisterKeldorTypes: every stream type the program reads or writes, registered in the
// program's fixed order before the first object is read from the resource.
#pragma once

#include <span>

struct TKeldorRegistration {
  const char* What;
  bool (*Register)();
};

// The registrations in the order they run.
std::span<const TKeldorRegistration> KeldorRegistrations();

// Runs every registration (a refused one does not stop the rest); true when all succeeded.
bool RegisterKeldorTypes();
