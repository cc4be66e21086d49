// The idle rules: after every idle pass the commands that depend on the desktop's windows are
// enabled or disabled, as one table of (commands, condition). Tile and Cascade need a tileable
// window, File|Open needs the absence of a search dialog, Save as, Edit line and the three
// finds a focused result window; the windows are recognised by their exact types.
#pragma once

class TDeskTop;

// Applies every rule of the table to DESKTOP (null: every condition is false).
void ApplyIdleRules(TDeskTop* desktop);
