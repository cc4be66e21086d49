// The replace as the user runs it: Window|Replace... on the focused result window (the refusals
// of replace_lines.h, the stored "ReplaceDialog", then the plan in a review window on the
// desktop, review_window.h), the apply that the review asks for (a confirmation naming the
// counts, the engine's journalled apply, replace_apply.h, and its report, report_window.h),
// File|Undo replace (the newest apply of the journal undone, with its report) and, at start, an
// apply that a crash or kill left unfinished: finished, rolled back or left for later, as the
// user says. The journal is the engine's default one ($XDG_STATE_HOME/keldor/replace). The
// application dispatches the commands to these.
#pragma once

class TResourceFile;
class TResultWindow;

// Window|Replace... on WINDOW; errors and refusals in a message box.
void ReplaceInResultWindow(TResourceFile& resource, TResultWindow& window);

// File|Undo replace: the newest finished apply undone; while an apply is left unfinished, the
// question of OfferUnfinishedReplaces instead.
void UndoLastReplaceCommand();

// Asks about each apply the journal holds unfinished, unless another program is at work on the
// journal right now.
void OfferUnfinishedReplaces();
