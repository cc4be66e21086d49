// Window|Edit line, Enter and a double click in a result window: the file and line that a result
// line stands for, and the user's editor started on it as `EDITOR +LINE FILE` on the plain
// terminal, the way the DOS shell (dos_shell.h) gives the terminal away and takes it back. The
// file is the one the line names, or the one of the nearest header above it (result_line_kinds.h),
// taken relative to the directory NameDirectory (result_search_info.h) gives; the line is the
// number GREP printed, or else the k-th line of the file that the search's matcher selects, k
// counting the window's lines under that header. The editor is $VISUAL, else $EDITOR, else
// sensible-editor, else vi, split at blanks as a shell splits a plain command word, and never run
// through a shell. A member of an archive or a compressed file searched with a opens as a
// read-only copy (archive_member.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/results/lines/result_search_info.h"

class TLineCollection;
class TResultViewer;

struct TEditTarget {
  // Empty when the line names no file (a "No files matching" notice).
  std::string File;
  // The file as GREP printed it and the directory it is relative to.
  std::string Name;
  std::string Directory;
  long Line = 1;
};

// The file and line for line INDEX of LINES from SEARCH. A line number that has to be found in
// the file is looked for there (in READFROM instead when given: an archive member's copy); a
// file that cannot be read leaves it at 1 (the caller reports the file).
TEditTarget EditTargetFor(const TLineCollection& lines, int index, const TResultSearch& search,
                          const std::string& readFrom = std::string());

// The editor's words from the values of VISUAL and EDITOR (null when unset). ON_PATH tells
// whether a bare program name is found along PATH (for sensible-editor).
std::vector<std::string> EditorCommand(const char* visual, const char* editor,
                                       const std::function<bool(const std::string&)>& onPath);

// The editor's argument vector for TARGET: EDITOR + "+LINE" + the name, which a leading "-" or
// "+" would make an option, so such a name gets "./" in front.
std::vector<std::string> EditorArguments(const std::vector<std::string>& editor,
                                         const TEditTarget& target);

// Opens TARGET (a file that is named) in the editor, with the same error boxes.
void EditFileAt(const TEditTarget& target);

// Opens line INDEX of VIEWER in the editor; errors (no file, a file gone or unreadable, an editor
// that cannot start) in an error box that names the file or the editor.
void EditResultLine(TResultViewer& viewer, int index);
