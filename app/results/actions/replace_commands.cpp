// The replace commands: dialog, review, apply, undo and recovery; see replace_commands.h.
#include "app/results/actions/replace_commands.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/results/actions/edit_line.h"
#include "app/results/actions/replace_lines.h"
#include "app/results/actions/report_window.h"
#include "app/results/actions/review_window.h"
#include "app/results/replace/replace_apply.h"
#include "app/results/replace/replace_text.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/controls/cluster.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/resource_file.h"
#include "framework/views/desktop.h"
#include "support/message_table.h"

namespace {

// What was typed last, offered again by the next dialog.
struct TLastReplace {
  std::string Replacement;
  bool KeepCase = false;
};
// Kept for the life of the process and shared by all result windows.
TLastReplace Last;

// Apply, undo and recovery all get their journal here, so they work on the same directory.
TReplaceJournal Journal() { return TReplaceJournal(TReplaceJournal::DefaultDirectory()); }

// KELDOR_CRASH_AFTER_FILES=N makes an apply crash the program (abort, as a fault would) once N
// files are renamed into place: the end-to-end tests show with it that the next start offers to
// finish or roll back. Unset, an apply runs to its end.
TApplyOptions ApplyOptions() {
  TApplyOptions options;
  const char* value = std::getenv("KELDOR_CRASH_AFTER_FILES");
  if (value != nullptr && *value != '\0') {
    // Text that is no number reads as 0, and then the first file written already aborts.
    const unsigned long files = std::strtoul(value, nullptr, 10);
    // Files are written on several threads.
    auto written = std::make_shared<std::atomic<unsigned long>>(0);
    // The hook outlives this function and may be copied; the shared pointer keeps one count alive
    // for all copies.
    options.StepHook = [files, written](TApplyStep step, std::size_t) {
      // The step is tested first, so other steps do not add to the count.
      if (step == TApplyStep::FileWritten && ++*written >= files) {
        std::abort();
      }
    };
  }
  return options;
}

void ShowReport(const std::string& title, const std::string& text) {
  if (TProgram::DeskTop != nullptr) {
    TProgram::DeskTop->Insert(new TReportWindow(title, text));
  }
}

// Gives local time, or an empty string when the time cannot be converted.
std::string TimeText(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[32] = "";
  if (localtime_r(&time, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  }
  return text;
}

std::string Files(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

// Runs the stored dialog for SEARCHTEXT; false when it was cancelled or could not be loaded.
bool AskReplacement(TResourceFile& resource, const std::string& searchText, TLastReplace& answer) {
  auto* dialog = resource.GetAs<TDialog>("ReplaceDialog");
  if (dialog == nullptr) {
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
    return false;
  }
  // Front-most first: the replacement's line, then the search's.
  std::vector<TInputLine*> lines;
  TCluster* keepCase = nullptr;
  dialog->ForEach([&](TView* v) {
    if (auto* line = dynamic_cast<TInputLine*>(v)) {
      lines.push_back(line);
    } else if (auto* cluster = dynamic_cast<TCluster*>(v)) {
      keepCase = cluster;
    }
  });
  // The dialog comes from a resource, so its shape is checked before lines[0] and lines[1] are
  // used; anything but two input lines and a cluster is reported like a failed load.
  if (lines.size() != 2 || keepCase == nullptr) {
    delete dialog;
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
    return false;
  }
  lines[1]->SetText(searchText);
  // Without ofSelectable the search text is shown but cannot take the focus, so only the
  // replacement is edited.
  lines[1]->Options &= static_cast<uint16_t>(~ofSelectable);
  lines[0]->SetText(answer.Replacement);
  keepCase->Value = answer.KeepCase ? 1 : 0;
  bool go = false;
  if (TProgram::Application->ValidView(dialog) != nullptr) {
    go = TProgram::DeskTop->ExecView(dialog) == cmOK;
    // ANSWER changes on cmOK only, and the controls are read before the dialog that owns them is
    // deleted.
    if (go) {
      answer.Replacement = lines[0]->Data;
      answer.KeepCase = (keepCase->Value & 1) != 0;
    }
    delete dialog;
  }
  return go;
}

void OpenEditorAt(TReviewWindow& review, const std::string& directory) {
  TReviewViewer& viewer = *review.Interior;
  // The focus indexes go straight into the plan's files and lines below, so a viewer with fewer
  // than two rows is turned away first.
  if (viewer.Rows.size() < 2) {
    return;
  }
  const TFileChanges& file = review.Plan().Files()[viewer.FocusFile()];
  TEditTarget target;
  target.File = file.Path;
  target.Name = file.File;
  target.Directory = directory;
  target.Line = file.Lines[viewer.FocusChange()].Number;
  EditFileAt(target);
}

// Writes the chosen changes after a confirmation. The window stays open when nothing is chosen,
// the answer is not Yes or the apply reports an error, so the choices are still there to try
// again.
void ApplyReview(TReviewWindow& review) {
  const TReplacePlan& plan = review.Plan();
  if (plan.ChosenChanges() == 0) {
    MessageBox("No change is chosen.", mfInformation | mfOKButton);
    return;
  }
  const std::string question = "Write " + plan.CountsText() + " ?";
  if (MessageBox(question, mfConfirmation | mfYesButton | mfNoButton) != cmYes) {
    return;
  }
  const TReplaceReport report = ApplyReplace(plan, Journal(), ApplyOptions());
  if (!report.Ok) {
    MessageBox(report.Error, mfError | mfOKButton);
    return;
  }
  // PLAN refers into the review and must not be used after this; the report is a value of its own
  // and can still be shown.
  review.Close();
  ShowReport("Replace report", report.Text("Written"));
}

}  // namespace

// Goes from the result lines to an open review window without writing a file. The plan is built
// twice from the same lines: once with a replacement that changes nothing, to find stale lines or
// a bad search before the user types, and once with the real answer. Writing waits for
// ApplyReview, which the review calls through OnApply.
void ReplaceInResultWindow(TResourceFile& resource, TResultWindow& window) {
  if (window.Interior == nullptr || window.Interior->Lines == nullptr) {
    return;
  }
  const TResultSearch& search = window.Interior->Search();
  const std::string refusal = ReplaceRefusal(search, window.SearchRunning());
  if (!refusal.empty()) {
    MessageBox(refusal, mfError | mfOKButton);
    return;
  }
  std::vector<TReplaceLine> lines;
  std::string error;
  // The viewer's filter goes along, null when the window is not narrowed.
  if (!CollectReplaceLines(*window.Interior->Lines, search, lines, error,
                           window.Interior->Filter())) {
    MessageBox(error, mfError | mfOKButton);
    return;
  }
  TReplaceRequest request;
  request.Search = ReplaceSearchOf(search);
  request.BaseDirectory = search.Directory;
  // Before anything is asked: every line must hold the search text again (the whole match for
  // itself changes nothing), and the search must compile.
  request.Replacement = "\\0";
  auto plan = std::make_unique<TReplacePlan>();
  if (!TReplacePlan::Build(request, lines, *plan, error)) {
    MessageBox(error, mfError | mfOKButton);
    return;
  }
  // Needed here for its group count alone, against which Parse checks the replacement's group
  // references.
  const std::unique_ptr<TReplaceMatcher> matcher = CreateReplaceMatcher(request.Search, error);
  if (matcher == nullptr) {
    MessageBox(error, mfError | mfOKButton);
    return;
  }
  // A replacement that does not hold is said and asked for again, as it was typed.
  TLastReplace answer = Last;
  for (;;) {
    if (!AskReplacement(resource, search.Pattern, answer)) {
      return;
    }
    // Stored before parsing, so a rejected text is offered again even if the user cancels now and
    // starts over later.
    Last = answer;
    TReplacementText parsed;
    if (TReplacementText::Parse(answer.Replacement, matcher->GroupCount(), parsed, error)) {
      break;
    }
    MessageBox(error, mfError | mfOKButton);
  }
  request.Replacement = answer.Replacement;
  request.KeepCase = answer.KeepCase;
  if (!TReplacePlan::Build(request, lines, *plan, error)) {
    MessageBox(error, mfError | mfOKButton);
    return;
  }
  // Happens when each match is replaced by itself, such as "foo" by "foo"; no review is opened
  // then.
  if (plan->TotalChanges() == 0) {
    MessageBox("The replacement changes no line.", mfInformation | mfOKButton);
    return;
  }
  // The plan now belongs to the review, and the local pointer is null from here on.
  auto* review = new TReviewWindow(std::move(plan));
  review->Search = search;
  // Copied because the callback runs later, when the result window that SEARCH refers into may be
  // gone.
  const std::string directory = search.Directory;
  review->OnEdit = [directory](TReviewWindow& w) { OpenEditorAt(w, directory); };
  review->OnApply = ApplyReview;
  if (TProgram::Application->ValidView(review) != nullptr) {
    TProgram::DeskTop->Insert(review);
  }
}

void UndoLastReplaceCommand() {
  const TReplaceJournal journal = Journal();
  // An apply left unfinished comes first: it is settled before any other is undone.
  if (!journal.UnfinishedIds().empty()) {
    // The command ends after the offer; undoing an older replace takes a new call, which looks at
    // the journal afresh.
    OfferUnfinishedReplaces();
    return;
  }
  std::vector<std::string> damaged;
  const std::vector<TJournalSummary> finished = journal.Finished(&damaged);
  if (finished.empty()) {
    std::string text = "There is no replace to undo.";
    for (const std::string& name : damaged) {
      text += "\nRefused, damaged: " + name;
    }
    MessageBox(text, (damaged.empty() ? mfInformation : mfError) | mfOKButton);
    return;
  }
  // The list is taken as newest first, and it is known not to be empty here.
  const TJournalSummary& newest = finished.front();
  const std::string question = "Undo the replace " + newest.Description + " of " +
                               TimeText(newest.Time) + " (" + Files(newest.WrittenFiles) + ") ?";
  if (MessageBox(question, mfConfirmation | mfYesButton | mfNoButton) != cmYes) {
    return;
  }
  const TReplaceReport report = UndoLastReplace(journal);
  if (!report.Ok) {
    MessageBox(report.Error, mfError | mfOKButton);
    return;
  }
  ShowReport("Undo report", report.Text("Restored"));
}

// Asks about each unfinished apply in turn and settles it as answered. With none it returns
// silently, so it can be called without a check.
void OfferUnfinishedReplaces() {
  const TReplaceJournal journal = Journal();
  const std::vector<std::uint64_t> unfinished = journal.UnfinishedIds();
  if (unfinished.empty()) {
    return;
  }
  {
    // Another program applying right now has its journal unfinished too: not ours to settle.
    TFileLock lock;
    std::string error;
    // Taking the lock is only a test for another program at work: the lock object ends with this
    // block, before the first question is asked. On failure the function returns without a
    // message.
    if (!journal.Lock(lock, error)) {
      return;
    }
  }
  for (std::uint64_t id : unfinished) {
    TJournalRecord record;
    std::string error;
    if (!journal.Read(id, record, error)) {
      MessageBox("An unfinished replace cannot be read: " + error, mfError | mfOKButton);
      // One unreadable journal does not keep the others from being offered.
      continue;
    }
    const std::string question = "A replace did not finish: " + record.Description + " of " +
                                 TimeText(record.Time) + ", " + Files(record.Files.size()) +
                                 ".\nYes finishes it, No rolls it back, Cancel asks again at the "
                                 "next start.";
    // Any answer but Yes or No touches nothing, so the entry stays unfinished and is offered
    // again, also by the next undo.
    const uint16_t answer = MessageBox(question, mfConfirmation | mfYesNoCancel);
    if (answer == cmYes) {
      ShowReport("Replace finished", FinishUnfinished(journal, id).Text("Written"));
    } else if (answer == cmNo) {
      ShowReport("Replace rolled back", RollBackUnfinished(journal, id).Text("Restored"));
    }
  }
}
