// The find dialog and the line search behind Ctrl-F, F3 and Shift-F3.
#include "app/results/actions/result_find.h"

#include <memory>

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

int FindLine(const TLineCollection& lines, const TFindText& find, int from, bool forward) {
  if (find.Text.empty() || lines.Count() == 0) {
    return -1;
  }
  std::unique_ptr<grepcom::MatchFinder> finder;
  if (find.IgnoreCase) {
    grepcom::FinderOptions options;
    options.Regex = false;
    options.IgnoreCase = true;
    std::string error;
    finder = grepcom::MatchFinder::Create(find.Text, options, error);
    if (finder == nullptr) {
      return -1;
    }
  }
  auto holds = [&](int i) {
    const std::string_view line = lines.LineAt(i);
    return finder != nullptr ? finder->LineMatches(line)
                             : line.find(find.Text) != std::string_view::npos;
  };
  if (forward) {
    for (int i = from < 0 ? 0 : from; i < lines.Count(); ++i) {
      if (holds(i)) {
        return i;
      }
    }
  } else {
    for (int i = from >= lines.Count() ? lines.Count() - 1 : from; i >= 0; --i) {
      if (holds(i)) {
        return i;
      }
    }
  }
  return -1;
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
    dialog->ForEach([&](TView* view) {
      if (auto* line = dynamic_cast<TInputLine*>(view)) {
        input = line;
      } else if (auto* boxes = dynamic_cast<TCheckBoxes*>(view)) {
        options = boxes;
      }
    });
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
    from += forward ? 1 : -1;
  }
  const int found = FindLine(*viewer.Lines, LastFind, from, forward);
  if (found < 0) {
    ShowStatusNote("Not found");
    return;
  }
  ClearStatusNote();
  viewer.FocusOn(found);
}

void ShowStatusNote(const std::string& text) {
  if (TProgram::Application == nullptr) {
    return;
  }
  std::string notice = text;
  Message(TProgram::Application, evBroadcast, cmStatusNotice, &notice);
}
