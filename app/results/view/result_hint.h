// The hint line while a result window is focused: its search's text, mask, options, directory,
// lines and files (result_search_info.h), kept up to date while its lines come in. The
// application ties FocusedResultHint to its hint status line and calls RefreshResultHint on
// every idle pass.
#pragma once

#include <cstdint>
#include <string>

class TView;

// The focused result window's hint for the help context AHELPCTX; "" when no result window is
// focused or AHELPCTX is not the result window's.
std::string FocusedResultHint(uint16_t aHelpCtx);

// Redraws STATUSLINE when the focused result window's hint has changed since it was drawn.
void RefreshResultHint(TView* statusLine);
