// TSearchDialog: construction from the resource, its event handling, StartSearch, and the search
// that starts by itself after a pause in typing.
#include "app/dialogs/search_dialog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "app/grep_run/blank_split.h"
#include "app/grep_run/option_text.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/live/live_search.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/settings/keldor_settings.h"
#include "framework/app/program.h"
#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/history.h"
#include "framework/controls/history_store.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/desktop.h"
#include "grep/options.h"
#include "grep/pattern.h"
#include "support/help_contexts.h"
#include "support/keldor_commands.h"

const char kUpdateTooLong[] =
    "GREP did not finish storing its default options within 5 seconds and was stopped !";

const char kUpdateFailed[] = "GREP could not store its default options: ";

const char kCommandLineTooLong[] =
    "DOS can only handle commandline parameter up to 128 characters !Use Update field to reduce "
    "length ! ";

const char kBadWordSet[] = "The word-character Set must be one bracket set such as [0-9A-Z_a-z]: ";

int TSearchDialog::TypingPauseMs = 90;

namespace {

// Where the stored layout has the two lines that get history lists, and the room beside them.
constexpr int kTextRow = 2;
constexpr int kMaskRow = 4;
constexpr int kLineColumn = 11;

TInputLine* InputAt(TGroup& dialog, int row) {
  return static_cast<TInputLine*>(dialog.FirstThat([row](TView* v) {
    const TRect r = v->GetBounds();
    return dynamic_cast<TInputLine*>(v) != nullptr && r.A.Y == row && r.A.X == kLineColumn;
  }));
}

// GREP's refusal of the command line SETUP's record makes, as GREP words it; "" when GREP
// would take it. What GREP checks before it reads a file: its arguments, the search string and
// the word-character set.
std::string GrepRefusal(const TSearchSetup& setup) {
  const TCommandLine command = SearchCommandFor(setup, /*detached=*/true);
  if (command.Pipeline.Stages.empty() || command.Pipeline.Stages[0].Arguments.empty()) {
    return {};
  }
  const std::vector<std::string>& all = command.Pipeline.Stages[0].Arguments;
  const std::vector<std::string> arguments(all.begin() + 1, all.end());
  grepcom::CommandLine line;
  if (auto error = grepcom::ParseCommandLine(arguments, grepcom::Options{}, line)) {
    return "GREP.COM: " + *error;
  }
  if (!line.SearchString) {
    return {};
  }
  grepcom::Pattern pattern;
  std::string error;
  if (!grepcom::ParsePattern(*line.SearchString, line.Opts.Regex, pattern, error)) {
    return "GREP.COM: " + error;
  }
  grepcom::CharSet set;
  if (line.Opts.WordSearch && grepcom::ParseBracketSet(line.Opts.WordSet, set, error) == 0) {
    return "GREP.COM: bad word-character set " + line.Opts.WordSet + ": " + error;
  }
  return {};
}

// The first line of a message, for the status line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TSearchDialog* TSearchDialog::Create(TResourceFile& resource, TSearchSetup& search,
                                     TKeldorSettings* settings) {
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
  dialog->Settings = settings;
  if (settings != nullptr && settings->RememberSearches && settings->HasLastSearch) {
    SetCountedString(record->SearchText, settings->LastText);
    SetCountedString(record->FileMask, settings->LastMask);
    // An update of GREP's defaults is never remembered as a search to repeat.
    record->OptionFlags = settings->LastOptions & static_cast<uint16_t>(~soUpdateDefaults);
    SetCountedString(record->WordSet, settings->LastWordSet);
  } else {
    SetCountedString(record->SearchText, "");
    SetCountedString(record->FileMask, "*.PAS");
  }
  if (settings != nullptr && settings->RememberSearches) {
    dialog->AddHistories();
  }
  dialog->SetData(record);
  dialog->GetData(&dialog->Seen);
  dialog->SplitWarning = BlankSplitWarning(CountedString(dialog->Seen.SearchText));
  return dialog;
}

TSearchDialog::TSearchDialog(TStream& s) : TResourceDialog(s) {}

TSearchDialog::~TSearchDialog() {
  StopPause();
  // The typed window outlives the dialog; its failures are boxes again.
  if (TResultWindow* window = TypedWindow()) {
    window->OnFailure = nullptr;
  }
}

void TSearchDialog::AddHistories() {
  // The icon goes where the stored layout leaves room: three columns behind the search text,
  // the two columns inside the frame behind the mask.
  if (TInputLine* text = InputAt(*this, kTextRow)) {
    const TRect r = text->GetBounds();
    Insert(new THistory(TRect(r.B.X, r.A.Y, r.B.X + 3, r.B.Y), text, kSearchTextHistoryId));
  }
  if (TInputLine* mask = InputAt(*this, kMaskRow)) {
    const TRect r = mask->GetBounds();
    const int right = std::min(r.B.X + 3, Size.X - 1);
    if (right > r.B.X) {
      Insert(new THistory(TRect(r.B.X, r.A.Y, right, r.B.Y), mask, kFileMaskHistoryId));
    }
  }
}

void TSearchDialog::CloseSelf() {
  // The last search typed is remembered as one started with Enter would be.
  if (StartedValid) {
    RememberSearch(Started);
  }
  if (Owner != nullptr) {
    Owner->Delete(this);
  }
  delete this;
}

void TSearchDialog::HandleEvent(TEvent& event) {
  // Every way out goes through CloseSelf, so nothing below runs on a dialog that is gone.
  if ((event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) ||
      (event.What == evCommand && event.Message.Command == cmCancel) ||
      (event.What == evCommand && event.Message.Command == cmClose &&
       (event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this))) {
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
  // Keys, the mouse, a paste or a pick from a history list: whatever changed the data.
  NoticeChange();
}

std::string TSearchDialog::StatusText() const { return !Refusal.empty() ? Refusal : SplitWarning; }

TResultWindow* TSearchDialog::TypedWindow() const {
  if (TypedResults == nullptr || TProgram::DeskTop == nullptr) {
    return nullptr;
  }
  TResultWindow* typed = TypedResults;
  const uint16_t number = TypedNumber;
  return TProgram::DeskTop->FirstThat(
             [typed, number](TView* v) { return v == typed && typed->Number == number; }) != nullptr
             ? typed
             : nullptr;
}

void TSearchDialog::NoticeChange() {
  TSearchOptions now{};
  GetData(&now);
  if (std::memcmp(&now, &Seen, sizeof now) == 0) {
    return;
  }
  const bool textChanged = std::memcmp(now.SearchText, Seen.SearchText, sizeof now.SearchText) != 0;
  Seen = now;
  if (textChanged) {
    SplitWarning = BlankSplitWarning(CountedString(now.SearchText));
  }
  Refusal.clear();
  if (Settings != nullptr && Settings->SearchAsYouType && TProgram::Application != nullptr) {
    // The first change after a pause searches at once; while the keys come faster than the
    // pause, one search a pause at most, and the text as it stands when the typing stops.
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - LastTypedStart)
                           .count();
    const int wait =
        static_cast<int>(std::clamp<long long>(TypingPauseMs - since, 0, TypingPauseMs));
    StopPause();
    PauseTimer = TProgram::Application->StartTimer(wait, [this] {
      PauseTimer = 0;
      PauseEnded();
    });
  }
}

void TSearchDialog::StopPause() {
  if (PauseTimer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(PauseTimer);
  }
  PauseTimer = 0;
}

void TSearchDialog::PauseEnded() {
  TProgram* app = TProgram::Application;
  if (app == nullptr || Settings == nullptr || !Settings->SearchAsYouType) {
    return;
  }
  // A box or a menu is open over the dialog: the search waits for it.
  if (TopView() != app) {
    PauseTimer = app->StartTimer(TypingPauseMs, [this] {
      PauseTimer = 0;
      PauseEnded();
    });
    return;
  }
  TSearchOptions now{};
  GetData(&now);
  // Nothing to search, an update of GREP's defaults (only Start runs one), or the search shown.
  if (CountedString(now.SearchText).empty() || (now.OptionFlags & soUpdateDefaults) != 0 ||
      (TypedValid && TypedWindow() != nullptr && std::memcmp(&now, &Typed, sizeof now) == 0)) {
    return;
  }
  TSearchSetup& setup = *Search;
  CopySearchOptions(now, *setup.Record);
  LastTypedStart = std::chrono::steady_clock::now();
  // GREP would read what does not belong to the set as option letters.
  if (const std::string problem = WordSetProblem(now); !problem.empty()) {
    Refusal = kBadWordSet + problem;
    return;
  }
  Refusal = GrepRefusal(setup);
  if (!Refusal.empty()) {
    return;
  }
  int error = 0;
  std::string reason;
  std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(setup, error, reason);
  if (search == nullptr) {
    Refusal = FirstLine(error == E2BIG ? std::string(kCommandLineTooLong) : reason);
    return;
  }
  const TResultSearch info = SearchOfSetup(setup);
  TResultWindow* window = TypedWindow();
  if (window != nullptr) {
    window->Restart(std::move(search), info);
  } else {
    // Coming back to the front selects the whole line; the typing goes on where it was.
    auto* line = dynamic_cast<TInputLine*>(Current);
    const std::size_t where[] = {line ? line->CurPos : 0, line ? line->FirstPos : 0,
                                 line ? line->SelStart : 0, line ? line->SelEnd : 0};
    TypedNumber = setup.NextResultNumber++;
    window = new TResultWindow(std::move(search), kTemporaryFileName, TypedNumber);
    window->SetSearch(info);
    if (app->InsertWindow(window) == nullptr) {
      TypedResults = nullptr;
      return;
    }
    TypedResults = window;
    // The focus stays in the text being typed.
    Select();
    if (line != nullptr && Current == line) {
      line->CurPos = where[0];
      line->FirstPos = where[1];
      line->SelStart = where[2];
      line->SelEnd = where[3];
      line->DrawView();
    }
  }
  window->OnFailure = [this](const std::string& message) { Refusal = FirstLine(message); };
  Typed = now;
  TypedValid = true;
  Started = now;
  StartedValid = true;
}

void TSearchDialog::RememberSearch(const TSearchOptions& record) {
  if (Settings == nullptr || !Settings->RememberSearches) {
    return;
  }
  const std::string text = CountedString(record.SearchText);
  const std::string mask = CountedString(record.FileMask);
  HistoryAdd(static_cast<uint8_t>(kSearchTextHistoryId), text);
  HistoryAdd(static_cast<uint8_t>(kFileMaskHistoryId), mask);
  Settings->HasLastSearch = true;
  Settings->LastText = text;
  Settings->LastMask = mask;
  Settings->LastOptions = record.OptionFlags;
  Settings->LastWordSet = CountedString(record.WordSet);
  auto listOf = [](uint16_t id) {
    std::vector<std::string> entries;
    const int count =
        std::min<int>(HistoryCount(static_cast<uint8_t>(id)), static_cast<int>(kMaxHistoryEntries));
    for (int i = 0; i < count; ++i) {
      entries.push_back(HistoryStr(static_cast<uint8_t>(id), i));
    }
    return entries;
  };
  Settings->TextHistory = listOf(kSearchTextHistoryId);
  Settings->MaskHistory = listOf(kFileMaskHistoryId);
  const std::string problem = SaveSettings(SettingsDirectory(), *Settings);
  // Said once a run: the search itself goes on, only the memory of it is lost.
  static bool told = false;
  if (!problem.empty() && !told) {
    told = true;
    MessageBox(problem, mfError | mfOKButton);
  }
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
  StopPause();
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
  RememberSearch(*setup.Record);
  StartedValid = false;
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
