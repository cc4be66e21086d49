// TKeldorApp, Keldor's application object: the stored menu bar and hint status line around the
// desktop, the first search dialog (search_dialog.h) at start, the dispatch of Keldor's commands
// (one table, keldor_app.cpp), and the idle rules that enable Tile/Cascade, File|Open and Save as
// after the windows on the desktop (one table, also in keldor_app.cpp). Every stored object comes
// from the program's resource file by key. TAboutDialog (about_dialog.h) is run from here. It
// attaches the result viewers' features (result_actions.h) and gives the viewers its message texts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/app/program.h"

// The question Retrieve options asks while result windows are open (Yes reads the desktop file).
inline constexpr char kRetrieveClosesWindows[] = "Retrieve options closes all windows. Continue ?";

// Put by the constructor, so that the first pass of the loop asks about an unfinished replace.
inline constexpr uint16_t cmOfferReplaceRecovery = 20060;

struct TKeldorSettings;
class TMessageTable;
class THelpService;
class TResourceFile;
struct TSearchSetup;
class TScreenSaver;
class TStatusMessage;

class TKeldorApp : public TApplication {
 public:
  // RESOURCE and SEARCH (the run's search setup, search_runs.h) must outlive the application.
  TKeldorApp(TScreenDriver& driver, TResourceFile& resource, TSearchSetup& search);
  ~TKeldorApp() override;

  TMenuBar* InitMenuBar(TRect r) override;
  TStatusLine* InitStatusLine(TRect r) override;
  void GetEvent(TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  void Idle() override;
  void ChangeBounds(const TRect& bounds) override;

  // Closes every window on the desktop and empties every history list.
  virtual void ClearDesktop();
  // Runs DIALOG modally when the view validation accepts it, then destroys it.
  void ExecDialog(TView* dialog);
  // ExecDialog with the object stored under NAME.
  void ExecResourceDialog(std::string_view name);
  // The stored messages of the resource, read when the application starts; null when there are
  // none.
  const TMessageTable* Messages() const { return MessageTexts.get(); }

  // Keldor's own settings (keldor_settings.h), read at start, written at each change.
  std::unique_ptr<TKeldorSettings> Settings;
  // The message laid over the status line while the desktop file is written or read.
  TView* StatusMessage = nullptr;
  // The screen saver, a subview of the application once it exists.
  TScreenSaver* Saver = nullptr;
  // F1 and the Help menu (help_service.h).
  std::unique_ptr<THelpService> Help;

 private:
  void About();
  void MouseOptions();
  void OpenSearch();
  void SaveResults();
  void DosShellCommand();
  void ToggleLinesCommand();
  void HeapViewCommand();
  void ColorsCommand();
  void SaveOptions();
  void RetrieveOptions();
  void WindowList();
  void ChangeDir();
  void VersionHistory();
  void HelpContents();
  void HelpIndex();
  void HelpPreviousTopic();
  void HelpOnHelp();
  void OpenResultsCommand();
  void ReplaceCommand();
  void UndoReplaceCommand();
  void OfferReplaceRecovery();
  void SearchAsYouTypeCommand();
  void RememberSearchesCommand();
  // The Options menu's key texts after the settings; their file after a change.
  void ShowSettings();
  void StoreSettings();
  // Lays the focused search dialog's status text over the status line, or takes it away.
  void ShowSearchStatus();
  void PreviewCommand();

  struct TDispatch {
    uint16_t Command;
    void (TKeldorApp::*Action)();
  };
  static const TDispatch kDispatch[];

  TResourceFile& Resource;
  std::unique_ptr<TMessageTable> MessageTexts;
  TSearchSetup& Search;
  TView* SearchStatusView = nullptr;
  std::string ShownSearchStatus;
  // Why the settings were read as empty, until it has been shown.
  std::string SettingsProblem;
};

// The stored message KEY of the running Keldor application (TProgram::Application), or
// "cannot read string" while there is none or it has no messages.
std::string KeldorMessage(uint16_t key);
