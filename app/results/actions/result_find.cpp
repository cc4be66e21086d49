// The find dialog and the line search behind Ctrl-F, F3 and Shift-F3.
#include "app/results/actions/result_find.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "framework/app/program.h"
#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/history.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/dialogs/dialog.h"
#include "framework/menus/status_line.h"
#include "framework/views/desktop.h"
#include "grep/match_finder.h"

// Looks for a text in a viewer's lines and moves the focus line to the hit, going round the ends.
// FindInViewer drives it: the text comes from LastFind, or AskFindText fills that through a modal
// dialog, then FindLineAround searches and the result becomes a status note or a new focus. Both
// line searches make one TLineTest a call and walk the lines with FindBetween. LastFind is one
// global, so a text asked for in one window is also what the next step in another looks for.
TFindText LastFind;

namespace {

constexpr int kFindTextLength = 80;

// A find that succeeds takes away the notice of an earlier one that did not.
void ClearStatusNote() {
  if (TProgram::StatusLine != nullptr) {
    TProgram::StatusLine->ClearNotice();
  }
}

}  // namespace

namespace {

// The test of a line for FIND: a plain byte search, or with case ignored GREP's own finder.
class TLineTest {
 public:
  explicit TLineTest(const TFindText& find) : Text(find.Text) {
    if (find.IgnoreCase) {
      grepcom::FinderOptions options;
      // With Regex off the finder takes the text literally, so "a.c" does not match "abc".
      options.Regex = false;
      options.IgnoreCase = true;
      std::string error;
      Finder = grepcom::MatchFinder::Create(find.Text, options, error);
      // Callers check this before Holds, which without a finder would quietly fall back to the
      // search that minds case.
      Usable = Finder != nullptr;
    }
  }
  bool Usable = true;
  bool Holds(std::string_view line) const {
    return Finder != nullptr ? Finder->LineMatches(line)
                             : line.find(Text) != std::string_view::npos;
  }

 private:
  // Only a view of the caller's string: the test must not outlive the TFindText it was made from.
  std::string_view Text;
  std::unique_ptr<grepcom::MatchFinder> Finder;
};

// The first line holding the text among lines FIRST..LAST (both in range), going from FIRST
// towards LAST; -1 for none.
int FindBetween(const TLineCollection& lines, const TLineTest& test, int first, int last) {
  const int step = first <= last ? 1 : -1;
  for (int i = first;; i += step) {
    if (test.Holds(lines.LineAt(i))) {
      return i;
    }
    // The end is checked after the line, so LAST itself is searched and FIRST equal to LAST tests
    // that one line.
    if (i == last) {
      return -1;
    }
  }
}

}  // namespace

int FindLine(const TLineCollection& lines, const TFindText& find, int from, bool forward) {
  const int count = lines.Count();
  // The plain search would find an empty text in every line, so it is turned away here.
  if (find.Text.empty() || count == 0) {
    return -1;
  }
  const TLineTest test(find);
  if (!test.Usable) {
    return -1;
  }
  if (forward) {
    return from >= count ? -1 : FindBetween(lines, test, std::max(from, 0), count - 1);
  }
  return from < 0 ? -1 : FindBetween(lines, test, std::min(from, count - 1), 0);
}

int FindLineAround(const TLineCollection& lines, const TFindText& find, int from, bool forward,
                   bool& wrapped) {
  wrapped = false;
  const int count = lines.Count();
  if (find.Text.empty() || count == 0) {
    return -1;
  }
  const TLineTest test(find);
  if (!test.Usable) {
    return -1;
  }
  // FROM one past either end starts at the other end at once, without a wrap.
  if (forward && from >= count) {
    from = 0;
    wrapped = true;
  } else if (!forward && from < 0) {
    from = count - 1;
    wrapped = true;
  }
  from = std::clamp(from, 0, count - 1);
  const int end = forward ? count - 1 : 0;
  int found = FindBetween(lines, test, from, end);
  // After a jump to the other end this pass has covered every line, so a miss is final and the
  // flag is taken back.
  if (found >= 0 || wrapped) {
    wrapped = wrapped && found >= 0;
    return found;
  }
  // The rest, from the other end up to the line before FROM.
  const int start = forward ? 0 : count - 1;
  // The first pass began at this end and saw every line; going on would give FindBetween a LAST
  // outside the lines, such as -1.
  if (from == start) {
    return -1;
  }
  found = FindBetween(lines, test, start, forward ? from - 1 : from + 1);
  wrapped = found >= 0;
  return found;
}

TDialog* MakeFindDialog() {
  auto* dialog = new TDialog(TRect(0, 0, 48, 10), "Find in window");
  dialog->Options |= ofCentered;
  auto* input = new TInputLine(TRect(3, 3, 41, 4), kFindTextLength);
  dialog->Insert(input);
  dialog->Insert(new TLabel(TRect(2, 2, 20, 3), "~T~ext to find", input));
  dialog->Insert(new THistory(TRect(41, 3, 44, 4), input, kFindHistoryId));
  auto* options = new TCheckBoxes(TRect(3, 5, 24, 6), {"~I~gnore case"});
  dialog->Insert(options);
  dialog->Insert(new TButton(TRect(23, 7, 33, 9), "O~K~", cmOK, bfDefault));
  dialog->Insert(new TButton(TRect(34, 7, 44, 9), "Cancel", cmCancel, bfNormal));
  input->SetText(LastFind.Text);
  options->Value = LastFind.IgnoreCase ? 1 : 0;
  dialog->SelectNext(false);
  input->Select();
  return dialog;
}

namespace {

// Runs the dialog; true with LastFind set when it ended with OK and a text.
bool AskFindText() {
  TProgram* app = TProgram::Application;
  if (app == nullptr || TProgram::DeskTop == nullptr) {
    return false;
  }
  TDialog* dialog = MakeFindDialog();
  if (app->ValidView(dialog) == nullptr) {
    return false;
  }
  const uint16_t ended = TProgram::DeskTop->ExecView(dialog);
  bool accepted = false;
  if (ended != cmCancel) {
    TInputLine* input = nullptr;
    TCheckBoxes* options = nullptr;
    // The controls are found by type, which works while the dialog has one input line and one
    // group of check boxes; with more, the last visited would win.
    dialog->ForEach([&](TView* view) {
      if (auto* line = dynamic_cast<TInputLine*>(view)) {
        input = line;
      } else if (auto* boxes = dynamic_cast<TCheckBoxes*>(view)) {
        options = boxes;
      }
    });
    // An empty text counts as no answer and leaves LastFind as it was.
    if (input != nullptr && !input->Data.empty()) {
      LastFind.Text = input->Data;
      LastFind.IgnoreCase = options != nullptr && (options->Value & 1) != 0;
      accepted = true;
    }
  }
  delete dialog;
  return accepted;
}

}  // namespace

void FindInViewer(TResultViewer& viewer, TFindStep step) {
  int from = viewer.FocusLine;
  bool forward = step != TFindStep::Previous;
  if (step == TFindStep::Dialog || LastFind.Text.empty()) {
    if (!AskFindText()) {
      return;
    }
    forward = step != TFindStep::Previous;
  } else {
    // A repeated search starts one line beyond the focus, or it would find the focus line again; a
    // search from the dialog includes that line. The result may be -1 or the line count, which
    // FindLineAround accepts.
    from += forward ? 1 : -1;
  }
  bool wrapped = false;
  const int found = FindLineAround(*viewer.Lines, LastFind, from, forward, wrapped);
  if (found < 0) {
    ShowStatusNote("Not found");
    return;
  }
  if (wrapped) {
    ShowStatusNote("Search wrapped");
  } else {
    ClearStatusNote();
  }
  viewer.FocusOn(found);
}

void ShowStatusNote(const std::string& text) {
  if (TProgram::Application == nullptr) {
    return;
  }
  std::string notice = text;
  // The broadcast carries the address of a local string, which is good only until this function
  // returns.
  Message(TProgram::Application, evBroadcast, cmStatusNotice, &notice);
}
