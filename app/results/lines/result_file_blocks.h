// The files' blocks of a result window: every output form of GREP gives each file a run of lines
// of its own (a "File NAME:" header and its lines, a count line, a name alone, a binary file's
// notice, or UNIX-form lines that carry the same "NAME:" prefix), and this finds where such runs
// start (result_line_kinds.h reads each line), so Next file and Previous file can step from one
// file to the next and round past the ends.
#pragma once

#include <string_view>

#include "app/results/lines/result_line_kinds.h"
#include "app/results/lines/result_search_info.h"

class TLineCollection;

// True when line INDEX of LINES is the first line of a file's block. The first line of a window
// starts one unless it is a mask's notice.
bool StartsFileBlock(const TLineCollection& lines, int index, const TResultFormat& format);

// Where a step from file to file lands: a line (-1 when the lines hold no block) and whether the
// step went round past the last (or the first) file.
struct TFileStep {
  int Line = -1;
  bool Wrapped = false;
};

// The first line of the file after the one that holds line FROM; past the last file, the first.
TFileStep NextFileStart(const TLineCollection& lines, int from, const TResultFormat& format);
// The first line of the file before the one that holds line FROM; before the first, the last.
TFileStep PreviousFileStart(const TLineCollection& lines, int from, const TResultFormat& format);

// Where a selected line stands in its file's block, found by walking up from it: the file's name
// (Found when a header or, in the UNIX form, the line's own prefix gives it), which of the block's
// selected lines it is (Ordinal, from 1) and how many of those up to it show the same text.
// Context lines and the "--" between groups are passed over.
struct TSelectedInBlock {
  std::string_view Name;
  bool Found = false;
  int Ordinal = 1;
  int SameText = 1;
};
TSelectedInBlock SelectedInBlock(const TLineCollection& lines, int index,
                                 const TResultFormat& format, const TResultLine& line);
