// Hot keys of "~"-marked titles: the character between the first pair of tildes, upper-cased, as
// buttons, clusters and labels compare it with Alt+letter and plain typed keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/core/event.h"

// The upper-cased first character after the first "~", or 0 when the title has none (or when it
// is not a plain ASCII character, which no Alt key can reach).
char HotKey(std::string_view title);
// True when EVENT is Alt with the hot key of TITLE.
bool IsAltHotKey(const TEvent& event, char hotKey);
// True when EVENT is the hot key of TITLE typed as a plain character (either case).
bool IsPlainHotKey(const TEvent& event, char hotKey);
