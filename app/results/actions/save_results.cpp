// SaveResultsAs and the safe write underneath it.
#include "app/results/actions/save_results.h"

#include <cstdio>
#include <memory>
#include <typeinfo>
#include <vector>

#include "app/results/lines/result_search_info.h"
#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/controls/button.h"
#include "framework/controls/static_text.h"
#include "framework/core/commands.h"
#include "framework/core/format.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/resource_file.h"
#include "framework/views/desktop.h"
#include "platform/replacement_file.h"
#include "support/keldor_commands.h"
#include "support/message_table.h"
#include "support/path_utils.h"

namespace {

// Walks the focused result window through a chain of modal boxes and then writes its lines in one
// go. The answer about a running search is taken first but only acted on once the name is settled,
// so waiting comes last before the write. Window and search state are asked for afresh after the
// boxes, because both can change while a box is open.
constexpr uint16_t kOverwriteQuestion = mfConfirmation | mfYesNoCancel;  // 0B03h

// Null covers no desktop, no current view, a view of another type and a window without its
// Interior, so callers may use Interior unchecked.
TResultWindow* FocusedResultWindow() {
  if (TProgram::DeskTop == nullptr) {
    return nullptr;
  }
  TView* current = TProgram::DeskTop->Current;
  if (current == nullptr) {
    return nullptr;
  }
  const TView& view = *current;
  // typeid on a reference gives the object's own type, and the match is exact: a class derived
  // from TResultWindow is refused too.
  if (typeid(view) != typeid(TResultWindow)) {
    return nullptr;
  }
  auto* window = static_cast<TResultWindow*>(current);
  return window->Interior != nullptr ? window : nullptr;
}

// While a search runs, Save as asks first what to save.
enum class TRunningSave { Wait, SoFar, Cancel };

TRunningSave AskRunningSave(long long linesSoFar) {
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 52, 10), "Save as");
  dialog->Options |= ofCentered;
  dialog->Insert(new TStaticText(TRect(3, 2, 49, 5),
                                 FormatStr(kSearchStillRuns, {GroupedNumber(linesSoFar)})));
  dialog->Insert(new TButton(TRect(3, 6, 17, 8), "~W~ait", cmYes, bfDefault));
  dialog->Insert(new TButton(TRect(18, 6, 34, 8), "~L~ines so far", cmNo, bfNormal));
  dialog->Insert(new TButton(TRect(35, 6, 49, 8), "Cancel", cmCancel, bfNormal));
  dialog->SelectNext(false);
  const uint16_t answer = TProgram::DeskTop->ExecView(dialog.get());
  // Any ending other than the two named answers counts as Cancel.
  return answer == cmYes  ? TRunningSave::Wait
         : answer == cmNo ? TRunningSave::SoFar
                          : TRunningSave::Cancel;
}

// A box that stands while WINDOW's search runs and closes by itself at its end; Cancel (or
// Esc) gives up waiting.
class TWaitForSearch : public TDialog {
 public:
  explicit TWaitForSearch(TResultWindow& window)
      : TDialog(TRect(0, 0, 46, 8), "Save as"), Window(window) {
    Options |= ofCentered;
    EventMask |= evBroadcast;
    Insert(new TStaticText(TRect(3, 2, 43, 3), kWaitingForTheEnd));
    Insert(new TButton(TRect(17, 4, 29, 6), "Cancel", cmCancel, bfDefault));
    SelectNext(false);
  }

  // The search's end is polled on each idle broadcast. No button here sends cmOK, so that result
  // means the search ended.
  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmIdleUpdate &&
        !Window.SearchRunning()) {
      EndModal(cmOK);
    }
  }

 private:
  TResultWindow& Window;
};

// With no search running this is true at once and no box appears.
bool WaitForTheEnd(TResultWindow& window) {
  if (!window.SearchRunning()) {
    return true;
  }
  TWaitForSearch box(window);
  return TProgram::DeskTop->ExecView(&box) == cmOK && !window.SearchRunning();
}

}  // namespace

const char kSearchStillRuns[] =
    "The search is still running: %s lines so far. Wait for its end, or save the lines so "
    "far?";
const char kWaitingForTheEnd[] = "Waiting for the search to end...";
const char kSavedSoFar[] =
    "%s lines saved to %s. The search went on: the file holds only "
    "the lines found before it was saved.";

bool WriteResultLines(const TLineCollection& lines, const std::string& path) {
  TReplacementFile file(path);
  std::vector<char> buffer;
  // The room above the 240 KiB flush mark spares a regrowth: at most 245759 bytes wait before a
  // line is added, so a line of 16 KiB with its CR LF still fits in 262144. A longer one just
  // makes the vector grow.
  buffer.reserve(256 * 1024);
  for (int i = 0; file.Ok() && i < lines.Count(); ++i) {
    const std::string_view line = lines.LineAt(i);
    buffer.insert(buffer.end(), line.begin(), line.end());
    buffer.push_back('\r');
    buffer.push_back('\n');
    if (buffer.size() >= 240 * 1024) {
      file.Write(buffer.data(), buffer.size());
      buffer.clear();
    }
  }
  // Writes the rest below the flush mark; for an empty collection that is zero bytes, and Commit
  // still makes an empty file.
  file.Write(buffer.data(), buffer.size());
  return file.Commit();
}

void SaveResultsAs(TResourceFile& resource) {
  auto* dialog = resource.GetAs<TFileDialog>("SaveAsDialog");
  if (dialog == nullptr) {
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
    return;
  }
  TResultWindow* focused = FocusedResultWindow();
  if (focused == nullptr) {
    delete dialog;
    return;
  }
  // Wait is also right when no search runs, since WaitForTheEnd then returns at once.
  TRunningSave running = TRunningSave::Wait;
  if (focused->SearchRunning()) {
    running = AskRunningSave(focused->Interior->Lines->Count());
    if (running == TRunningSave::Cancel) {
      delete dialog;
      return;
    }
  }
  if (TProgram::Application->ValidView(dialog) == nullptr) {
    return;
  }
  const uint16_t ended = TProgram::DeskTop->ExecView(dialog);
  if (ended != cmCancel) {
    const std::string name = dialog->GetFileName();
    // No and Cancel both end the save; the name is not asked for again.
    const bool go =
        !FileExists(name) || MessageBox(FormatStr("File %s already exists ! Overwrite ?", {name}),
                                        kOverwriteQuestion) == cmYes;
    // Looked up again rather than reusing the earlier pointer, as the dialogs handled events in
    // between; null saves nothing.
    TResultWindow* window = FocusedResultWindow();
    // Waiting given up saves nothing.
    if (go && window != nullptr && (running == TRunningSave::SoFar || WaitForTheEnd(*window))) {
      // The lines are counted as they are written: more may come while the search goes on.
      const bool went_on = window->SearchRunning();
      const int saved = window->Interior->Lines->Count();
      if (!WriteResultLines(*window->Interior->Lines, name)) {
        MessageBox(FormatStr("Could not create %s !", {name}), mfError | mfOKButton);
      } else if (went_on) {
        // Reached only after the choice of the lines so far, and only if the search still ran when
        // the write began. If it ended while the name was typed, the file is complete and no note
        // appears.
        MessageBox(FormatStr(kSavedSoFar, {GroupedNumber(saved), name}),
                   mfInformation | mfOKButton);
      }
    }
  }
  delete dialog;
}
