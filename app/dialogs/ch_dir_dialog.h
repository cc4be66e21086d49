// TChangeDirDialog, the stored "ChDirDialog" rebuilt as Keldor's change-directory dialog: an
// input line with a history icon, and TDirTreeBox in place of the stored list, showing the tree
// of dir_tree.h. Chdir follows the highlighted tree line, Revert goes back to the current
// directory; neither changes it. Only OK does, with the typed text expanded (directory_roots.h);
// a bad one gets "Invalid directory." and the dialog stays. While the tree has the focus, Enter
// presses Revert. The application (keldor_app.h) runs it for cmChangeDir; GREP's next search
// runs in the directory chosen here.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/dir_tree.h"
#include "app/grep_run/command_line.h"
#include "support/resource_dialog.h"
#include "support/resource_list_box.h"

class TButton;
class TInputLine;

// The history list of the directory input line.
inline constexpr uint16_t kChangeDirHistoryId = 100;

class TDirTreeBox : public TResourceListBox {
 public:
  ~TDirTreeBox() override;

  void HandleEvent(TEvent& event) override;
  // Hands the default role to Revert while the tree has the focus, and back when it leaves.
  void SetState(uint16_t aState, bool enable) override;
  std::string GetText(int item, int maxLen) override;
  bool IsSelected(int item) override;

  // Shows the tree of SHOWN ("Drives" or an absolute directory) and highlights its marked line.
  void BuildTree(const std::string& shown);
  // The highlighted line; null when the list is empty.
  const TDirTreeEntry* FocusedEntry() const;

  std::string ShownDir;
  int MarkedIndex = 0;
  TButton* RevertButton = nullptr;
  // Where the names come from; the system's tree unless a test gives another.
  TDirTreeSource Source;
};

class TChangeDirDialog : public TResourceDialog {
 public:
  // HISTORYID numbers the directory line's history list. Null when RESOURCE holds no plain
  // dialog under "ChDirDialog" or its tree, input line or Revert button is missing.
  // PATHS are the search's program paths, which OK keeps valid (EnterDirectory).
  static TChangeDirDialog* Create(TResourceFile& resource, uint16_t historyId,
                                  TGrepCommandPaths* paths);
  explicit TChangeDirDialog(TStream& s);

  // The dialog takes no part in data exchange.
  std::size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void HandleEvent(TEvent& event) override;
  void SetData(const void*) override {}
  // OK makes the typed directory the current one, or says "Invalid directory." and refuses.
  bool Valid(uint16_t command) override;

  // The current directory into the tree and the input line.
  void ShowCurrentDirectory();

  TInputLine* DirInput = nullptr;
  TDirTreeBox* DirTree = nullptr;
  TButton* RevertButton = nullptr;
  TGrepCommandPaths* Paths = nullptr;

 private:
  // Shows TEXT in the tree and the input line and gives the tree the focus.
  void ShowDirectory(const std::string& text);
};

// The message of an OK on a directory that cannot be entered.
extern const char kInvalidDirectory[];

// Makes DIRECTORY the process's current directory. The program paths in PATHS (when given) that
// were relative to the old one are anchored to it first, so that GREP and siphonex are still
// found. False (and nothing changed) when DIRECTORY cannot be entered.
bool EnterDirectory(const std::string& directory, TGrepCommandPaths* paths);
