// TSearchDialog: construction from the resource, its event handling and StartSearch.
#include "app/dialogs/search_dialog.h"

#include <cerrno>
#include <cstring>

#include "app/grep_run/option_text.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/live/live_search.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/message_box.h"
#include "support/help_contexts.h"
#include "support/keldor_commands.h"

const char kUpdateTooLong[] =
    "GREP did not finish storing its default options within 5 seconds and was stopped !";

const char kUpdateFailed[] = "GREP could not store its default options: ";

const char kCommandLineTooLong[] =
    "DOS can only handle commandline parameter up to 128 characters !Use Update field to reduce "
    "length ! ";

const char kBadWordSet[] = "The word-character Set must be one bracket set such as [0-9A-Z_a-z]: ";

TSearchDialog* TSearchDialog::Create(TResourceFile& resource, TSearchSetup& search) {
  auto* dialog = TResourceDialog::Create<TSearchDialog>(resource, "GrepInput");
  if (dialog == nullptr) {
    return nullptr;
  }
  // Its data goes straight into the shared record, so it must have exactly the record's layout.
  TSearchOptions* record = search.Record;
  if (record == nullptr || dialog->DataSize() != sizeof(TSearchOptions)) {
    delete dialog;
    return nullptr;
  }
  dialog->Search = &search;
  SetCountedString(record->SearchText, "");
  SetCountedString(record->FileMask, "*.PAS");
  dialog->SetData(record);
  return dialog;
}

TSearchDialog::TSearchDialog(TStream& s) : TResourceDialog(s) {}

void TSearchDialog::CloseSelf() {
  if (Owner != nullptr) {
    Owner->Delete(this);
  }
  delete this;
}

void TSearchDialog::HandleEvent(TEvent& event) {
  if ((event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) ||
      (event.What == evCommand && event.Message.Command == cmCancel)) {
    ClearEvent(event);
    CloseSelf();
    return;
  }
  if (event.What == evCommand) {
    if (event.Message.Command == cmStartSearch) {
      StartSearch();
      ClearEvent(event);
    } else if (event.Message.Command == cmWindowListQuery) {
      ClearEvent(event);
    }
  }
  TResourceDialog::HandleEvent(event);
}

uint16_t TSearchDialog::HelpTopic() const {
  // The three input lines are told apart by their record fields' lengths, the buttons by
  // their commands.
  if (const auto* line = dynamic_cast<const TInputLine*>(Current)) {
    if (line->MaxLen == sizeof(TSearchOptions::SearchText) - 1) {
      return hcSearchText;
    }
    if (line->MaxLen == sizeof(TSearchOptions::FileMask) - 1) {
      return hcFileMasks;
    }
    if (line->MaxLen == sizeof(TSearchOptions::WordSet) - 1) {
      return hcWordCharacters;
    }
  }
  if (dynamic_cast<const TCheckBoxes*>(Current) != nullptr) {
    return hcSearchOptions;
  }
  if (const auto* button = dynamic_cast<const TButton*>(Current)) {
    switch (button->Command) {
      case cmStartSearch:
        return hcStartButton;
      case cmChangeDir:
        return hcDirectoryButton;
      case cmAbout:
        return hcAbout;
      case cmCancel:
        return hcCloseSearchDialog;
      default:
        break;
    }
  }
  return HelpCtx;
}

void TSearchDialog::StartSearch() {
  TSearchSetup& setup = *Search;
  GetData(setup.Record);
  // GREP would read what does not belong to the set as option letters.
  const std::string set_problem = WordSetProblem(*setup.Record);
  if (!set_problem.empty()) {
    MessageBox(kBadWordSet + set_problem + " !", mfError | mfOKButton);
    return;
  }
  if ((setup.Record->OptionFlags & soUpdateDefaults) != 0) {
    std::string grep_message;
    const int error = RunUpdate(setup, /*detached=*/true, grep_message);
    SetData(setup.Record);
    if (error == ETIMEDOUT) {
      MessageBox(kUpdateTooLong, mfError | mfOKButton);
    } else if (!grep_message.empty()) {
      MessageBox(kUpdateFailed + grep_message, mfError | mfOKButton);
    } else if (error != 0) {
      MessageBox(std::string(kUpdateFailed) + std::strerror(error), mfError | mfOKButton);
    }
    return;
  }
  int error = 0;
  std::string reason;
  std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(setup, error, reason);
  if (search == nullptr) {
    MessageBox(error == E2BIG ? std::string(kCommandLineTooLong) : reason, mfError | mfOKButton);
    return;
  }
  if (TProgram::Application != nullptr) {
    auto* window =
        new TResultWindow(std::move(search), kTemporaryFileName, setup.NextResultNumber++);
    window->SetSearch(SearchOfSetup(setup));
    TProgram::Application->InsertWindow(window);
  }
}
