// The three screen settings of the Options menu: Options|Lines switches between the top 25
// rows and all rows of the terminal, Options|Heap view hides and shows the heap gadget
// (heap_view.h), Options|Colors edits the palette in force in the stored colour dialog. Lines and
// Heap view rewrite the parameter text and help context of their own menu item, found with
// FindMenuItem. The desktop file (desktop_file.h) toggles the lines too when it restores a mode.
#pragma once

#include <cstdint>

class TMenuItem;
class TView;

// The first enabled command item for COMMAND in the chain from ITEMS, sub-menus searched depth
// first; null when there is none. Separators and sub-menu items never match.
TMenuItem* FindMenuItem(TMenuItem* items, uint16_t command);

// True in the all-rows (43/50-line) mode.
bool AllLinesMode();

// Options|Lines names the mode in force ("   25" or "43/50") with the hint of choosing it (the
// stored item reads "   25" whatever the mode; the program calls this once its menu bar is up).
void ShowLinesMode();
// Switches the screen lines of the running application and updates Options|Lines.
void ToggleLines();
// Hides or shows the application's heap view and updates Options|Heap view.
void ToggleHeapView();
// Runs DIALOG (the stored colour dialog; null or any other view is dropped) on the palette in
// force; unless cancelled, its palette replaces the one in force and everything is redrawn.
// The dialog is destroyed.
void ChangeColors(TView* dialog);
