// TKeldorApp: construction, the stored menu bar and status line, the dispatch table and the idle
// pass.
#include "app/keldor_app.h"

#include <typeinfo>

#include "app/added_option_items.h"
#include "app/desktop/desktop_file.h"
#include "app/desktop/dos_shell.h"
#include "app/desktop/heap_view.h"
#include "app/desktop/screen_saver.h"
#include "app/desktop/screen_settings.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/ch_dir_dialog.h"
#include "app/dialogs/search_dialog.h"
#include "app/dialogs/version_history_dialog.h"
#include "app/dialogs/window_list_dialog.h"
#include "app/grep_run/search_runs.h"
#include "app/help/help_service.h"
#include "app/results/actions/open_results.h"
#include "app/results/actions/preview_toggle.h"
#include "app/results/actions/replace_commands.h"
#include "app/results/actions/result_actions.h"
#include "app/results/actions/save_results.h"
#include "app/results/preview/archive_member.h"
#include "app/results/read/result_file_slices.h"
#include "app/results/view/preview_window.h"
#include "app/results/view/result_hint.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/settings/keldor_settings.h"
#include "framework/controls/history_store.h"
#include "framework/core/commands.h"
#include "framework/dialogs/message_box.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "framework/objects/resource_file.h"
#include "framework/views/desktop.h"
#include "support/help_contexts.h"
#include "support/hint_status_line.h"
#include "support/keldor_commands.h"
#include "support/message_table.h"
#include "support/path_utils.h"

// The idle rules: after every idle pass the commands that depend on the desktop's windows are
// enabled or disabled, as one table of (commands, condition). Tile and Cascade need a tileable
// window, File|Open needs the absence of a search dialog, Save as, Edit line and the three
// finds a focused result window; the windows are recognised by their exact types.
namespace {

template <class T>
bool IsExactly(const TView* v) {
  if (v == nullptr) {
    return false;
  }
  const TView& view = *v;
  return typeid(view) == typeid(T);
}

bool AnyTileable(TDeskTop& desktop) {
  return desktop.FirstThat([](TView* v) { return (v->Options & ofTileable) != 0; }) != nullptr;
}

bool NoSearchDialog(TDeskTop& desktop) {
  return desktop.FirstThat([](TView* v) { return IsExactly<TSearchDialog>(v); }) == nullptr;
}

bool ResultWindowFocused(TDeskTop& desktop) { return IsExactly<TResultWindow>(desktop.Current); }

struct TIdleRule {
  // Up to two commands; 0 fills an unused place.
  uint16_t Commands[2];
  bool (*Enabled)(TDeskTop& desktop);
};

const TIdleRule kIdleRules[] = {
    {{cmTile, cmCascade}, AnyTileable},
    {{cmOpenSearch, 0}, NoSearchDialog},
    {{cmSaveResultsAs, 0}, ResultWindowFocused},
    {{cmEditLine, cmFindInWindow}, ResultWindowFocused},
    {{cmFindNext, cmFindPrevious}, ResultWindowFocused},
    {{cmReplace, 0}, ResultWindowFocused},
    {{cmNarrow, 0}, ResultWindowFocused},
    {{cmNextFile, cmPreviousFile}, ResultWindowFocused},
};

// Applies every rule of the table to DESKTOP (null: every condition is false).
void ApplyIdleRules(TDeskTop* desktop) {
  for (const TIdleRule& rule : kIdleRules) {
    const bool enable = desktop != nullptr && rule.Enabled(*desktop);
    for (uint16_t command : rule.Commands) {
      if (command == 0) {
        continue;
      }
      if (enable) {
        TView::EnableCommand(command);
      } else {
        TView::DisableCommand(command);
      }
    }
  }
}

}  // namespace

const TKeldorApp::TDispatch TKeldorApp::kDispatch[] = {
    {cmTile, &TKeldorApp::Tile},
    {cmCascade, &TKeldorApp::Cascade},
    {cmAbout, &TKeldorApp::About},
    {cmOpenSearch, &TKeldorApp::OpenSearch},
    {cmSaveResultsAs, &TKeldorApp::SaveResults},
    {cmClearDesktop, &TKeldorApp::ClearDesktop},
    {cmMouseOptions, &TKeldorApp::MouseOptions},
    {cmKeldorDosShell, &TKeldorApp::DosShellCommand},
    {cmToggleLines, &TKeldorApp::ToggleLinesCommand},
    {cmHeapView, &TKeldorApp::HeapViewCommand},
    {cmColors, &TKeldorApp::ColorsCommand},
    {cmSaveOptions, &TKeldorApp::SaveOptions},
    {cmRetrieveOptions, &TKeldorApp::RetrieveOptions},
    {cmWindowList, &TKeldorApp::WindowList},
    {cmChangeDir, &TKeldorApp::ChangeDir},
    {cmVersionHistory, &TKeldorApp::VersionHistory},
    {cmHelpContents, &TKeldorApp::HelpContents},
    {cmHelpIndex, &TKeldorApp::HelpIndex},
    {cmHelpPreviousTopic, &TKeldorApp::HelpPreviousTopic},
    {cmHelpOnHelp, &TKeldorApp::HelpOnHelp},
    {cmOpenResults, &TKeldorApp::OpenResultsCommand},
    {cmReplace, &TKeldorApp::ReplaceCommand},
    {cmUndoReplace, &TKeldorApp::UndoReplaceCommand},
    {cmOfferReplaceRecovery, &TKeldorApp::OfferReplaceRecovery},
    {cmSearchAsYouType, &TKeldorApp::SearchAsYouTypeCommand},
    {cmRememberSearches, &TKeldorApp::RememberSearchesCommand},
    {cmPreview, &TKeldorApp::PreviewCommand},
};

TKeldorApp::TKeldorApp(TScreenDriver& driver, TResourceFile& resource, TSearchSetup& search)
    : TApplication(driver),
      Settings(std::make_unique<TKeldorSettings>()),
      Help(std::make_unique<THelpService>(resource)),
      Resource(resource),
      MessageTexts(TMessageTable::Load(resource)),
      Search(search) {
  SettingsProblem = LoadSettings(SettingsDirectory(), *Settings);
  // Result viewers take their features and message texts from here.
  AttachResultActions();
  AttachPreview();
  TResultViewer::Wiring.Message = KeldorMessage;
  // Archive members open as copies in the run's private directory.
  SetMemberCopyDirectory(search.Paths.PrivateDirectory);
  // 1. The desktop, the status line and the menu bar, through the overrides below.
  Initialize();
  // 2. A terminal of 25 rows or fewer has no 43/50-line mode to switch to; Options|Lines names
  //    the mode in force.
  if (!HiResScreen) {
    DisableCommand(cmToggleLines);
  }
  ShowLinesMode();
  // GREP's added options as its defaults said, or as this run has them.
  ShowAddedOptions(Search.Added);
  ShowSettings();
  // Remembered lists go in oldest first, so that the newest ends up in front.
  if (Settings->RememberSearches) {
    for (auto entry = Settings->TextHistory.rbegin(); entry != Settings->TextHistory.rend();
         ++entry) {
      HistoryAdd(static_cast<uint8_t>(kSearchTextHistoryId), *entry);
    }
    for (auto entry = Settings->MaskHistory.rbegin(); entry != Settings->MaskHistory.rend();
         ++entry) {
      HistoryAdd(static_cast<uint8_t>(kFileMaskHistoryId), *entry);
    }
  }
  // The result-window commands wait for a result window (the idle rules) or a running search.
  for (uint16_t command : {cmStopSearch, cmEditLine, cmFindInWindow, cmFindNext, cmFindPrevious,
                           cmNextFile, cmPreviousFile}) {
    DisableCommand(command);
  }
  // 3. The heap view, in front of the status line's right end.
  Insert(new THeapView(HeapViewBounds(GetExtent())));
  // 4. The screen saver, after five idle minutes.
  Saver = new TScreenSaver(300);
  Insert(Saver);
  // 5. The desktop file of the current directory, when there is one.
  LoadDesktopFileIfPresent(Messages(), StatusMessage);
  // 6. The first search dialog (why the settings were read as empty, when they were, follows
  //    on the first idle pass, from the event loop).
  OpenSearch();
  // 7. An apply that a crash or kill left half done is offered to be finished or rolled back,
  //    once the loop runs (a modal question needs it).
  PutEvent(TEvent::Command(cmOfferReplaceRecovery));
  // 8. The threads that read large results, so that the first such window does not wait for
  //    them to start.
  StartSliceReaders();
}

TMenuBar* TKeldorApp::InitMenuBar(TRect r) {
  r.B.Y = r.A.Y + 1;
  auto* bar = Resource.GetAs<TMenuBar>("MenuBar");
  if (bar == nullptr) {
    return nullptr;
  }
  bar->Locate(r);
  return bar;
}

TStatusLine* TKeldorApp::InitStatusLine(TRect r) {
  r.A.Y = r.B.Y - 1;
  auto* line = Resource.GetAs<TStatusLine>("StatusLine");
  if (line == nullptr) {
    return nullptr;
  }
  line->Locate(r);
  if (auto* hinting = dynamic_cast<THintStatusLine*>(line)) {
    hinting->SetHintList(Resource.GetAs<TStringList>("Hints"));
    hinting->HintSource = FocusedResultHint;
  }
  return line;
}

TKeldorApp::~TKeldorApp() = default;

void TKeldorApp::GetEvent(TEvent& event) {
  TApplication::GetEvent(event);
  if (Saver != nullptr) {
    Saver->Watch(event);
  }
  // F1 wherever it is pressed, also in a modal dialog or an open menu: the help on what the
  // status line's hint is about. A running help window takes F1 itself.
  if (event.What == evCommand && event.Message.Command == cmHelp && Help->Running() == nullptr) {
    TView* top = TopView();
    uint16_t context = top != nullptr ? top->GetHelpCtx() : hcNoContext;
    // The search dialog in the focused chain chooses the topic by its focused control.
    for (TView* v = top; v != nullptr && context == hcNoContext;) {
      if (const auto* search = dynamic_cast<const TSearchDialog*>(v)) {
        context = search->HelpTopic();
        break;
      }
      auto* group = dynamic_cast<TGroup*>(v);
      v = group != nullptr ? group->Current : nullptr;
    }
    ClearEvent(event);
    Help->Run(*this, THelpRequest::Context, context);
  }
}

void TKeldorApp::HelpContents() { Help->Run(*this, THelpRequest::Contents, hcNoContext); }

void TKeldorApp::HelpIndex() { Help->Run(*this, THelpRequest::Index, hcNoContext); }

void TKeldorApp::HelpPreviousTopic() { Help->Run(*this, THelpRequest::Previous, hcNoContext); }

void TKeldorApp::HelpOnHelp() { Help->Run(*this, THelpRequest::Context, hcHelpOnHelp); }

void TKeldorApp::HandleEvent(TEvent& event) {
  if (event.What == evCommand && event.Message.Command == cmQuit) {
    // No search outlives the program: they are stopped before anything else ends.
    StopRunningSearches(DeskTop);
  }
  TApplication::HandleEvent(event);
  if (event.What != evCommand) {
    return;
  }
  for (const TDispatch& entry : kDispatch) {
    if (entry.Command == event.Message.Command) {
      ClearEvent(event);
      (this->*entry.Action)();
      return;
    }
  }
  if (IsAddedOptionCommand(event.Message.Command)) {
    const uint16_t command = event.Message.Command;
    ClearEvent(event);
    AddedOptionCommand(Search.Added, command);
  }
}

void TKeldorApp::ChangeBounds(const TRect& bounds) {
  TApplication::ChangeBounds(bounds);
  // Every window has its new bounds now: the preview's split follows the new width.
  if (TPreviewWindow::Open != nullptr) {
    TPreviewWindow::Open->FitRoom();
  }
}

void TKeldorApp::Idle() {
  TApplication::Idle();
  Message(this, evBroadcast, cmIdleUpdate, nullptr);
  ApplyIdleRules(DeskTop);
  // An update of GREP's defaults in the search dialog may have changed them.
  ShowAddedOptions(Search.Added);
  ShowPreviewState();
  RefreshResultHint(StatusLine);
  ShowSearchStatus();
  if (!SettingsProblem.empty()) {
    const std::string problem = std::move(SettingsProblem);
    SettingsProblem.clear();
    MessageBox(problem + " !", mfError | mfOKButton);
  }
}

void TKeldorApp::ShowSearchStatus() {
  const auto* dialog =
      DeskTop != nullptr ? dynamic_cast<const TSearchDialog*>(DeskTop->Current) : nullptr;
  const std::string text = dialog != nullptr ? dialog->StatusText() : std::string();
  if (text == ShownSearchStatus) {
    return;
  }
  ShownSearchStatus = text;
  if (SearchStatusView != nullptr) {
    Delete(SearchStatusView);
    delete SearchStatusView;
    SearchStatusView = nullptr;
  }
  if (!text.empty()) {
    SearchStatusView = new TStatusMessage(text);
    Insert(SearchStatusView);
  }
}

void TKeldorApp::ShowSettings() {
  const struct {
    uint16_t Command;
    bool On;
  } toggles[] = {{cmSearchAsYouType, Settings->SearchAsYouType},
                 {cmRememberSearches, Settings->RememberSearches}};
  for (const auto& toggle : toggles) {
    if (MenuBar != nullptr && MenuBar->Menu != nullptr) {
      if (TMenuItem* item = FindMenuItem(MenuBar->Menu->Items, toggle.Command)) {
        item->Param = toggle.On ? " On" : "Off";
      }
    }
  }
}

void TKeldorApp::StoreSettings() {
  ShowSettings();
  const std::string problem = SaveSettings(SettingsDirectory(), *Settings);
  if (!problem.empty()) {
    MessageBox(problem + " !", mfError | mfOKButton);
  }
}

void TKeldorApp::SearchAsYouTypeCommand() {
  Settings->SearchAsYouType = !Settings->SearchAsYouType;
  StoreSettings();
}

// Turned off, the remembered search and lists leave the file too.
void TKeldorApp::RememberSearchesCommand() {
  Settings->RememberSearches = !Settings->RememberSearches;
  if (!Settings->RememberSearches) {
    Settings->HasLastSearch = false;
    Settings->TextHistory.clear();
    Settings->MaskHistory.clear();
  }
  StoreSettings();
}

void TKeldorApp::ClearDesktop() {
  if (DeskTop != nullptr) {
    DeskTop->ForEach([](TView* v) { Message(v, evCommand, cmClose, nullptr); });
  }
  ClearHistory();
}

void TKeldorApp::ExecDialog(TView* dialog) {
  // A stored object that does not load gives a box, not a command that does nothing.
  if (dialog == nullptr) {
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
    return;
  }
  if (ValidView(dialog) != nullptr) {
    ExecView(dialog);
    delete dialog;
  }
}

void TKeldorApp::ExecResourceDialog(std::string_view name) {
  ExecDialog(Resource.GetAs<TView>(name));
}

void TKeldorApp::About() { ExecDialog(TAboutDialog::Create(Resource)); }

// The stored mouse dialog is the program's own type; it applies its settings itself.
void TKeldorApp::MouseOptions() { ExecResourceDialog("MouseOptions"); }

void TKeldorApp::OpenSearch() {
  TSearchDialog* dialog = TSearchDialog::Create(Resource, Search, Settings.get());
  if (dialog == nullptr) {
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
  } else if (DeskTop != nullptr) {
    DeskTop->Insert(dialog);
  } else {
    delete dialog;
  }
}

void TKeldorApp::SaveResults() { SaveResultsAs(Resource); }

void TKeldorApp::WindowList() { ExecDialog(TWindowListDialog::Create(Resource)); }

void TKeldorApp::ChangeDir() {
  ExecDialog(TChangeDirDialog::Create(Resource, kChangeDirHistoryId, &Search.Paths));
}

void TKeldorApp::OpenResultsCommand() { OpenResults(Search.NextResultNumber); }

void TKeldorApp::ReplaceCommand() {
  if (DeskTop == nullptr || DeskTop->Current == nullptr) {
    return;
  }
  const TView& current = *DeskTop->Current;
  if (typeid(current) == typeid(TResultWindow)) {
    ReplaceInResultWindow(Resource, static_cast<TResultWindow&>(*DeskTop->Current));
  }
}

void TKeldorApp::UndoReplaceCommand() { UndoLastReplaceCommand(); }

void TKeldorApp::OfferReplaceRecovery() { OfferUnfinishedReplaces(); }
void TKeldorApp::PreviewCommand() { TogglePreview(); }

void TKeldorApp::VersionHistory() { ExecDialog(TVersionHistoryDialog::Create(Resource)); }

void TKeldorApp::DosShellCommand() { DosShell(*this); }

void TKeldorApp::ToggleLinesCommand() { ToggleLines(); }

void TKeldorApp::HeapViewCommand() { ToggleHeapView(); }

void TKeldorApp::ColorsCommand() {
  if (auto* dialog = Resource.GetAs<TView>("ColorDialog")) {
    ChangeColors(dialog);
  } else {
    MessageBox(kMessageTableFailure, mfError | mfOKButton);
  }
}

void TKeldorApp::SaveOptions() { SaveDesktopFile(Messages(), StatusMessage); }

// Reading the desktop closes every window, so with result windows open it asks first.
void TKeldorApp::RetrieveOptions() {
  const bool resultsOpen = DeskTop != nullptr && DeskTop->FirstThat([](TView* v) {
    return dynamic_cast<TResultWindow*>(v) != nullptr;
  }) != nullptr;
  if (resultsOpen &&
      MessageBox(kRetrieveClosesWindows, mfConfirmation | mfYesButton | mfNoButton) != cmYes) {
    return;
  }
  LoadDesktopFile(Messages(), StatusMessage);
}

std::string KeldorMessage(uint16_t key) {
  const auto* app = dynamic_cast<const TKeldorApp*>(TProgram::Application);
  return ReadMessage(app != nullptr ? app->Messages() : nullptr, key);
}
