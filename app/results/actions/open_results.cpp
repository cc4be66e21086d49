// Open results: the file dialog and the window for a saved result file.
#include "app/results/actions/open_results.h"

#include <unistd.h>

#include "app/results/lines/result_search_info.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/desktop.h"
#include "platform/named_file.h"
#include "support/path_utils.h"

const char kNotAResultFile[] = " is not a regular file: only a saved result file opens here !";

void OpenResults(uint16_t& nextNumber) {
  TProgram* app = TProgram::Application;
  if (app == nullptr || TProgram::DeskTop == nullptr) {
    return;
  }
  auto* dialog =
      new TFileDialog("*.LST", "Open results", "~N~ame", fdOpenButton, kOpenResultsHistoryId);
  if (app->ValidView(dialog) == nullptr) {
    return;
  }
  const uint16_t ended = TProgram::DeskTop->ExecView(dialog);
  const std::string name = ended != cmCancel ? dialog->GetFileName() : std::string();
  delete dialog;
  if (!name.empty()) {
    OpenResultFile(name, nextNumber++);
  }
}

TResultWindow* OpenResultFile(const std::string& path, uint16_t number) {
  TProgram* app = TProgram::Application;
  if (app == nullptr) {
    return nullptr;
  }
  // Only a regular file is read, and it is looked at without blocking first: a FIFO would hold
  // the open until somebody wrote to it, a device such as /dev/zero never ends.
  const TOpenedFile opened = OpenRegularFile(path);
  if (opened.Descriptor >= 0) {
    close(opened.Descriptor);
  }
  if (opened.Outcome == TOpenOutcome::NotRegularFile || opened.Outcome == TOpenOutcome::Directory) {
    MessageBox(NameOfPath(path) + kNotAResultFile, mfError | mfOKButton);
    return nullptr;
  }
  auto* window = new TResultWindow(path, NameOfPath(path), number);
  TResultSearch saved;
  saved.SavedFile = path;
  saved.Directory = DirOf(path);
  window->SetSearch(saved);
  return static_cast<TResultWindow*>(app->InsertWindow(window));
}
