// The start-up check that siphonex shares with keldor's upper-case module: the locale's case
// table must be at hand before anything else happens. siphonex never upper-cases anything
// itself; it only refuses to run where keldor would refuse to start.
#pragma once

namespace siphonex {

// Sets LC_CTYPE from the environment, else C.UTF-8, else "C"; false only when no locale at
// all can be set.
bool LoadCaseTable();

}  // namespace siphonex
