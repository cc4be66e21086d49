// The desktop file, keldor.dsk in the current directory: the history store, the palette in
// force, the mouse's double-click delay and button swap, the screen-lines mode, and a windows
// section that holds only the null object (the window types have no stored form). The byte
// layout, little-endian:
//   S (2), end mark (2), the S bytes of the history store, L (1), L palette entries,
//   double-click delay (2), reverse buttons (1), all lines (1), the windows section (0 as 2 bytes).
// Options|Save options writes it through a temporary file beside it that is renamed into place,
// so a failed save leaves an old file whole; Options|Retrieve options and the start-up read it.
// While a file is written or read, a status message (support/hint_status_line.h) covers the
// status line. The texts come from the application's message table (support/message_table.h),
// passed in; without one they are empty.
#pragma once

#include <string>
#include <string_view>

class TGroup;
class TMessageTable;
class TStream;
class TView;

// The file name part of PROGRAMPATH without its extension, followed by ".dsk".
std::string DesktopFileNameFor(std::string_view programPath);
// DesktopFileNameFor the running program.
std::string DesktopFileName();

// Writes the fields in file order.
void StoreDesktop(TStream& s);
// Reads the fields in file order and applies each as it comes (nothing when the desktop's
// windows may not close). False when the stored history could not be used (a size of 0, an
// end mark outside the store, entries that do not fit it); it is then skipped and the current
// history stays. A windows section that holds anything but its end is damage: nothing of it is
// built, and the stream's status becomes stReadError.
bool RestoreDesktop(TStream& s);

// Options|Save options. STATUSMESSAGE is the application's slot for the status message.
void SaveDesktopFile(const TMessageTable* messages, TView*& statusMessage);
// Options|Retrieve options. The file is opened without blocking, and only a regular file is read
// (anything else: "Error reading desktop file !"); another user's link counts as no file.
void LoadDesktopFile(const TMessageTable* messages, TView*& statusMessage);
// The start-up's reading: the same, but no file at all is no error.
void LoadDesktopFileIfPresent(const TMessageTable* messages, TView*& statusMessage);
