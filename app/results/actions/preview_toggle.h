// Window|Preview (F4): opens the preview window (preview_window.h) beside or below the focused
// result window, in half of its room, or over the desktop's lower half when no result window is
// focused, and closes it again, which gives the room back. The result viewers' focus watchers,
// attached here, hand every move of a focus line in the active window to the open preview. The
// menu item's key text says whether the preview is on.
#pragma once

// Attaches the watcher that lets the preview follow the result viewers; the application calls
// it once.
void AttachPreview();
// Opens the preview, or closes the open one.
void TogglePreview();
// Sets the menu item's key text after whether a preview is open ("F4  On", "F4 Off").
void ShowPreviewState();
