// Find in a result window: Ctrl-F asks for a text in a small dialog (the text with its history
// list, "Ignore case"), F3 and Shift-F3 look for it again below and above the focus line. The
// focus line of the focused result viewer (result_viewer.h) moves to the line found and the view
// scrolls to show it. A search that runs past the last line goes on from the first (past the
// first, from the last) and the status line says "Search wrapped"; it says "Not found" only when
// no line holds the text.
#pragma once

#include <string>

class TDialog;
class TLineCollection;
class TResultViewer;

enum class TFindStep { Dialog, Next, Previous };

struct TFindText {
  std::string Text;
  bool IgnoreCase = false;
};

// The text last asked for; F3 without one opens the dialog.
extern TFindText LastFind;

inline constexpr unsigned char kFindHistoryId = 110;

// The first line holding FIND at or after FROM (FORWARD), or at or before it; -1 for none. Case
// is ignored as GREP ignores it (Unicode case folding for UTF-8 text).
int FindLine(const TLineCollection& lines, const TFindText& find, int from, bool forward);

// The line holding FIND nearest to FROM in the direction FORWARD, going round past the last line
// to the first (or past the first to the last); -1 when no line holds it. WRAPPED tells whether
// the line found lies beyond the end it went round.
int FindLineAround(const TLineCollection& lines, const TFindText& find, int from, bool forward,
                   bool& wrapped);

// The find dialog, its text and check box set from LastFind.
TDialog* MakeFindDialog();

// Runs STEP in VIEWER: the dialog (then a search from the focus line on), or the next or
// previous line holding LastFind's text.
void FindInViewer(TResultViewer& viewer, TFindStep step);

// Lays TEXT over the status line (the framework's notice: until the next key, or a few seconds).
void ShowStatusNote(const std::string& text);
