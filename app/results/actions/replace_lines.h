// What a replace starts from: the search a result window came from, as the replace engine's
// matcher takes it, and the selected lines of the window as the engine's plan takes them (file,
// line number, the line's text). A window that cannot be replaced in says why first: one still
// filling, one of non-matching lines (v), counts (c) or names (l), or one opened from a saved
// file, whose search is not known. A narrowed window gives only the lines it shows. A line of an
// archive's member or of a compressed file (a) is refused: only plain files are written. Lines are
// read from the window (result_line_kinds.h); where the window holds no line numbers, or a line was
// cut at the window's line length, the file is read once to find the line's number (the k-th line
// the search selects there) and its whole text. replace_commands.h runs the dialog and the review
// over these.
#pragma once

#include <string>
#include <vector>

#include "app/results/lines/result_search_info.h"
#include "app/results/replace/replace_plan.h"

class TLineCollection;
class TLineFilter;

// Why a result of SEARCH cannot be replaced in ("" when it can); RUNNING tells that it is still
// filling.
std::string ReplaceRefusal(const TResultSearch& search, bool running);

// SEARCH as the replace matcher runs it.
TReplaceSearch ReplaceSearchOf(const TResultSearch& search);

// The selected lines of LINES (a window of SEARCH) for a plan, only those that NARROWED keeps
// when the window is narrowed; false with a message in ERROR when a line's file is not named or
// cannot be read where its number must be found there, or when no selected line is left.
bool CollectReplaceLines(const TLineCollection& lines, const TResultSearch& search,
                         std::vector<TReplaceLine>& out, std::string& error,
                         const TLineFilter* narrowed = nullptr);
