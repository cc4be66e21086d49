// TChangeDirDialog and TDirTreeBox: the tree's keys and default role, Chdir, Revert and OK.
#include "app/dialogs/ch_dir_dialog.h"

#include <memory>

#include "app/dialogs/directory_roots.h"
#include "framework/controls/button.h"
#include "framework/controls/history.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/dialogs/message_box.h"
#include "platform/directory_listing.h"
#include "platform/file_entry.h"
#include "support/find_subview.h"
#include "support/help_contexts.h"

// Keeps a directory tree and an input line in step, and leaves the process's current directory
// alone until OK. Create wires the parts together before the first tree is built. Chdir, a double
// click in the tree and Revert all end in ShowDirectory, which rebuilds the tree, overwrites the
// typed text and focuses the tree. Valid alone goes through EnterDirectory, which changes the
// directory and then adjusts the program paths.
const char kInvalidDirectory[] = "Invalid directory.";

namespace {

constexpr int kHistoryIconWidth = 3;

// With the old directory "/a/sub", "bin/GREP.COM" becomes "/a/sub/bin/GREP.COM". Empty and
// absolute paths stay as they are, and so does everything when the old directory is unknown.
void AnchorProgramPath(std::string& path, const std::string& oldDirectory) {
  if (!path.empty() && path[0] != '/' && !oldDirectory.empty()) {
    path = oldDirectory + "/" + path;
  }
}

}  // namespace

bool EnterDirectory(const std::string& directory, TGrepCommandPaths* paths) {
  // Read before the change, because afterwards CurrentDirectory gives the new one.
  const std::string oldDirectory = CurrentDirectory();
  if (!ChangeDirectory(directory)) {
    return false;
  }
  if (paths != nullptr) {
    AnchorProgramPath(paths->GrepPath, oldDirectory);
    AnchorProgramPath(paths->PipePath, oldDirectory);
  }
  return true;
}

TDirTreeBox::~TDirTreeBox() {
  delete List;
  // The base destructors run next and must not find the freed list.
  List = nullptr;
}

void TDirTreeBox::HandleEvent(TEvent& event) {
  // The double click becomes a queued cmChangeDir, which the dialog's HandleEvent picks up; the
  // list box never sees this click.
  if (event.What == evMouseDown && event.Mouse.DoubleClick) {
    // The first click already moved the highlight onto the line to follow.
    PutEvent(TEvent::Command(cmChangeDir));
    ClearEvent(event);
    return;
  }
  TResourceListBox::HandleEvent(event);
}

void TDirTreeBox::SetState(uint16_t aState, bool enable) {
  TResourceListBox::SetState(aState, enable);
  // ASTATE is a mask, so changes without sfFocused leave the default role alone. RevertButton is
  // null until Create sets it.
  if ((aState & sfFocused) != 0 && RevertButton != nullptr) {
    RevertButton->MakeDefault(enable);
  }
}

std::string TDirTreeBox::GetText(int item, int) {
  auto* lines = static_cast<TDirTreeCollection*>(List);
  const TDirTreeEntry* entry = lines != nullptr ? lines->Entry(item) : nullptr;
  return entry != nullptr ? entry->DisplayText : std::string();
}

// The marked line stays put while the highlight moves; only BuildTree changes it.
bool TDirTreeBox::IsSelected(int item) { return item == MarkedIndex; }

void TDirTreeBox::BuildTree(const std::string& shown) {
  ShownDir = shown;
  // Roots decides for the whole source: without it, the other functions set in Source are not used
  // for the tree.
  TDirTreeSource source = Source.Roots ? Source : SystemDirTreeSource();
  source.CurrentDirectory = CurrentDirectory();
  const TDirTree tree = BuildDirTree(shown, source);
  // Set before NewList, so that drawing the new lines cannot use the old tree's mark.
  MarkedIndex = tree.MarkedIndex;
  NewList(tree.Lines);
  FocusItemNum(MarkedIndex);
}

const TDirTreeEntry* TDirTreeBox::FocusedEntry() const {
  auto* lines = static_cast<TDirTreeCollection*>(List);
  return lines != nullptr ? lines->Entry(Focused) : nullptr;
}

TChangeDirDialog* TChangeDirDialog::Create(TResourceFile& resource, uint16_t historyId,
                                           TGrepCommandPaths* paths) {
  // Owns the dialog until release, so the early returns below free a partly wired one.
  std::unique_ptr<TChangeDirDialog> dialog(
      TResourceDialog::Create<TChangeDirDialog>(resource, "ChDirDialog"));
  if (dialog == nullptr) {
    return nullptr;
  }
  dialog->DirInput = dynamic_cast<TInputLine*>(FindSubview(dialog.get(), hcDirInput));
  dialog->DirTree = TResourceListBox::Create<TDirTreeBox>(*dialog, hcDirTree);
  dialog->RevertButton = dynamic_cast<TButton*>(FindSubview(dialog.get(), hcRevert));
  if (dialog->DirInput == nullptr || dialog->DirTree == nullptr ||
      dialog->RevertButton == nullptr) {
    return nullptr;
  }
  dialog->DirTree->RevertButton = dialog->RevertButton;
  dialog->Paths = paths;
  const TInputLine& input = *dialog->DirInput;
  // The icon begins where the input line ends: an end at column 28 on row 3 gives TRect(28, 3, 31,
  // 4).
  const int x = input.Origin.X + input.Size.X;
  dialog->Insert(new THistory(TRect(x, input.Origin.Y, x + kHistoryIconWidth, input.Origin.Y + 1),
                              dialog->DirInput, historyId));
  dialog->ShowCurrentDirectory();
  return dialog.release();
}

TChangeDirDialog::TChangeDirDialog(TStream& s) : TResourceDialog(s) {}

void TChangeDirDialog::ShowCurrentDirectory() {
  if (DirTree == nullptr) {
    return;
  }
  const std::string current = WithoutTrailingSlash(CurrentDirectory());
  DirTree->BuildTree(current);
  if (DirInput != nullptr) {
    DirInput->SetText(current);
    DirInput->DrawView();
  }
}

void TChangeDirDialog::ShowDirectory(const std::string& text) {
  DirTree->BuildTree(text);
  if (DirInput != nullptr) {
    DirInput->SetText(text);
    DirInput->DrawView();
  }
  // Gaining the focus also makes Revert the default button, through TDirTreeBox::SetState.
  DirTree->Select();
}

void TChangeDirDialog::HandleEvent(TEvent& event) {
  // The inherited handler goes first; the switch sees only commands it left uncleared.
  TResourceDialog::HandleEvent(event);
  if (event.What != evCommand || DirTree == nullptr) {
    return;
  }
  switch (event.Message.Command) {
    case cmRevert:
      ShowDirectory(WithoutTrailingSlash(CurrentDirectory()));
      ClearEvent(event);
      break;
    case cmChangeDir: {
      // The entry belongs to the list that ShowDirectory replaces, so its directory is copied
      // before that call.
      const TDirTreeEntry* entry = DirTree->FocusedEntry();
      if (entry == nullptr) {
        break;
      }
      // A directory that went away (or a root that no longer answers) leaves everything as it is.
      const std::string directory = entry->Directory;
      // "Drives" is no path, so it is accepted without asking the file system.
      const bool reachable = directory == kDrivesWord ||
                             (DirTree->Source.Available ? DirTree->Source.Available(directory)
                                                        : FileSystemAnswers(directory));
      if (!reachable) {
        break;
      }
      ShowDirectory(WithoutTrailingSlash(directory));
      ClearEvent(event);
      break;
    }
    default:
      break;
  }
}

bool TChangeDirDialog::Valid(uint16_t command) {
  if (command != cmOK) {
    return TResourceDialog::Valid(command);
  }
  const std::string text = DirInput != nullptr ? DirInput->Data : std::string();
  // Relative text counts from the current directory, not from the tree's: in "/a/sub", ".." means
  // "/a" whatever line is highlighted.
  const std::string directory = ExpandDirectory(text, CurrentDirectory(), HomeDirectory());
  if (!EnterDirectory(directory, Paths)) {
    MessageBox(kInvalidDirectory, mfError | mfOKButton);
    return false;
  }
  return true;
}
