// Saving a result window's lines to a text file of the user's choice: the stored "SaveAsDialog"
// file dialog asks for the name, an existing file is replaced only after the user said Yes, and
// the lines go to a temporary file in the same directory that is then renamed into place, so a
// failed save leaves the old file whole and is reported ("Could not create %s !"). Each line ends
// with CR LF; an empty line is an empty line. While the window's search still runs, Save as asks
// first: wait for its end (a box stands until it ends; Cancel gives up and saves nothing), save
// the lines so far (a box then says how many and that the search went on), or cancel. The
// application's dispatch (keldor_app.h) calls SaveResultsAs for cmSaveResultsAs.
#pragma once

#include <string>

class TLineCollection;
class TResourceFile;

// The texts of the boxes of a save while the search runs: the question (%s the lines so far),
// the wait, and the note after a save of the lines so far (%s the lines, %s the file).
extern const char kSearchStillRuns[];
extern const char kWaitingForTheEnd[];
extern const char kSavedSoFar[];

// Writes LINES to PATH through a temporary file beside it; false, with errno set and PATH as it
// was, when that failed.
bool WriteResultLines(const TLineCollection& lines, const std::string& path);

// The focused result window's lines, saved under a name from the "SaveAsDialog" of RESOURCE.
void SaveResultsAs(TResourceFile& resource);
