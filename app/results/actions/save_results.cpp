// SaveResultsAs and the safe write underneath it.
#include "app/results/actions/save_results.h"

#include <cstdio>
#include <typeinfo>
#include <vector>

#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/format.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/resource_file.h"
#include "framework/views/desktop.h"
#include "platform/replacement_file.h"
#include "support/message_table.h"
#include "support/path_utils.h"

namespace {

constexpr uint16_t kOverwriteQuestion = mfConfirmation | mfYesNoCancel;  // 0B03h

TResultWindow* FocusedResultWindow() {
  if (TProgram::DeskTop == nullptr) {
    return nullptr;
  }
  TView* current = TProgram::DeskTop->Current;
  if (current == nullptr) {
    return nullptr;
  }
  const TView& view = *current;
  if (typeid(view) != typeid(TResultWindow)) {
    return nullptr;
  }
  auto* window = static_cast<TResultWindow*>(current);
  return window->Interior != nullptr ? window : nullptr;
}

}  // namespace

bool WriteResultLines(const TLineCollection& lines, const std::string& path) {
  TReplacementFile file(path);
  std::vector<char> buffer;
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
  file.Write(buffer.data(), buffer.size());
  return file.Commit();
}

void SaveResultsAs(TResourceFile& resource) {
  auto* dialog = resource.GetAs<TFileDialog>("SaveAsDialog");
  if (dialog == nullptr) {
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
    return;
  }
  if (FocusedResultWindow() == nullptr) {
    delete dialog;
    return;
  }
  if (TProgram::Application->ValidView(dialog) == nullptr) {
    return;
  }
  const uint16_t ended = TProgram::DeskTop->ExecView(dialog);
  if (ended != cmCancel) {
    const std::string name = dialog->GetFileName();
    const bool go =
        !FileExists(name) || MessageBox(FormatStr("File %s already exists ! Overwrite ?", {name}),
                                        kOverwriteQuestion) == cmYes;
    TResultWindow* window = FocusedResultWindow();
    if (go && window != nullptr && !WriteResultLines(*window->Interior->Lines, name)) {
      MessageBox(FormatStr("Could not create %s !", {name}), mfError | mfOKButton);
    }
  }
  delete dialog;
}
