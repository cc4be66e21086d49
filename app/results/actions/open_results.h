// File|Open results...: the framework's file dialog (default mask *.LST) and the chosen saved
// result file as a result window titled with the file's name, read with the same line rules as
// a search's result. Its names are taken relative to the saved file's directory (and the current
// directory when a name is not found there), its lines read by what they look like, since the
// options of the search that wrote it are not known (result_line_kinds.h).
#pragma once

#include <cstdint>
#include <string>

class TResultWindow;

inline constexpr unsigned char kOpenResultsHistoryId = 111;

// The dialog, then the window, numbered NEXTNUMBER (counted on).
void OpenResults(uint16_t& nextNumber);

// The end of the message for a name that is no regular file (a FIFO, a device, a directory).
extern const char kNotAResultFile[];

// The window for the saved file PATH, numbered NUMBER, inserted on the desktop; null when it
// could not be read or is no regular file (the user has been told why). It never blocks on a
// FIFO nor reads a device.
TResultWindow* OpenResultFile(const std::string& path, uint16_t number);
