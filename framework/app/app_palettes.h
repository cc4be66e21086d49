// The application's three 65-entry palettes, which every view's colours end in: colour,
// black-and-white and monochrome. Entry 1 is the desktop, 2-7 the menus, 8-15 blue windows,
// 16-23 cyan windows, 24-31 gray windows, 32-63 dialogs (frame, scroll bars, static text,
// labels, buttons, clusters, input lines, history, lists), 64 the matches in result windows, 65
// their context lines.
#pragma once

#include "framework/core/palette.h"

// TProgram::AppPalette.
inline constexpr int apColor = 0;
inline constexpr int apBlackWhite = 1;
inline constexpr int apMonochrome = 2;

// The standard palette for APPPALETTE (apColor for an unknown value).
const TPalette& DefaultAppPalette(int appPalette);
// The palette in force for APPPALETTE: it starts as the standard one, and the colour dialog and
// the desktop file change its entries.
TPalette& AppPaletteFor(int appPalette);
// Puts the standard palettes back in force (a new program starts with them).
void ResetAppPalettes();
