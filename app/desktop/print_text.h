// The two ways the start-up writes before any screen exists: PrintText writes its bytes as they
// are, with no line end added (the banner carries its own LF CR); PrintLine writes one line of
// the run-time's text output, closed by "\n".
#pragma once

#include <string_view>

// False when standard output refused the bytes.
bool PrintText(std::string_view text);
bool PrintLine(std::string_view line);
