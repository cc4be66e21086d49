// TFileDialog's layout, the completion of typed names and the moves into typed directories and
// wildcards; see file_dialog.h. Paths are completed lexically ("." and ".." resolved against the
// listed directory), so a name that does not exist yet can still be returned.
#include "framework/dialogs/file_dialog.h"

#include <climits>
#include <filesystem>

#include "framework/controls/button.h"
#include "framework/controls/history.h"
#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/dialogs/file_list.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/stream.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/scroll_bar.h"
#include "platform/file_entry.h"
#include "platform/wildcard_match.h"

namespace {

// The code turns what the user types into a full path and decides whether the dialog may end with
// it. ReadDirectory splits WildCard into the listed directory and the mask passed to the list. A
// file button's command reaches HandleEvent, which asks to end the modal run; Valid then examines
// the result of GetFileName. A wildcard or a directory changes Directory and WildCard, lists again
// and refuses the end, while a file name in an existing directory lets the dialog close.
std::string DirOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The extension of a name (with its dot); none when the only dot is the first character.
std::string_view ExtOfName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

std::string WithoutWildChars(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != '*' && c != '?') {
      result += c;
    }
  }
  return result;
}

// Only spaces are stripped, and a text of nothing but spaces becomes empty.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string_view::npos ? std::string()
                                         : std::string(text.substr(first, last - first + 1));
}

// PATH made absolute against BASE (a directory ending in "/") and lexically normalised; a
// trailing "/" is kept.
std::string Expand(const std::string& base, const std::string& path) {
  const std::filesystem::path full = !path.empty() && path.front() == '/'
                                         ? std::filesystem::path(path)
                                         : std::filesystem::path(base) / path;
  std::string result = full.lexically_normal().string();
  // Normalising can leave a slash that was not typed: ".." against "/home/u/" gives "/home/",
  // which becomes "/home" here. An empty path keeps the slash of the base.
  if (result.size() > 1 && result.back() == '/' && !(path.empty() || path.back() == '/')) {
    result.pop_back();
  }
  if (result.size() > 1 && result.ends_with("/.")) {
    result.pop_back();
  }
  return result;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  return dir;
}

void ShowError(std::string_view text) { MessageBox(text, mfError | mfOKButton); }

}  // namespace

std::string NameOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

TFileDialog::TFileDialog(std::string_view aWildCard, std::string_view aTitle,
                         std::string_view inputName, uint16_t aOptions, uint8_t histId)
    : TDialog(TRect(15, 1, 64, 20), aTitle), WildCard(aWildCard) {
  Options |= ofCentered;

  // The file-name line comes first because its label and its history both need the pointer.
  FileName = new TFileInputLine(TRect(3, 3, 31, 4), PATH_MAX);
  FileName->SetText(WildCard);
  Insert(FileName);
  Insert(new TLabel(TRect(2, 2, 3 + CStrLen(inputName), 3), inputName, FileName));
  Insert(new THistory(TRect(31, 3, 34, 4), FileName, histId));

  // The scroll bar must exist before the list, whose constructor takes it.
  auto* bar = new TScrollBar(TRect(3, 14, 34, 15));
  Insert(bar);
  FileList = new TFileList(TRect(3, 6, 34, 14), bar);
  Insert(FileList);
  Insert(new TLabel(TRect(2, 5, 8, 6), "~F~iles", FileList));

  struct TButtonRow {
    uint16_t Option;
    const char* Title;
    uint16_t Command;
  };
  // The rows stand in their order on screen, and a row with option 0 is always shown.
  static const TButtonRow kButtons[] = {
      {fdOpenButton, "~O~pen", cmFileOpen},
      {fdOKButton, "O~K~", cmFileOpen},
      {fdReplaceButton, "~R~eplace", cmFileReplace},
      {fdClearButton, "~C~lear", cmFileClear},
      {0, "Cancel", cmCancel},
      {fdHelpButton, "Help", cmHelp},
  };
  TRect r(35, 3, 46, 5);
  // The first button shown that is neither Cancel nor Help becomes the default, and the rest are
  // normal. With fdOpenButton and fdReplaceButton, Open is the default at rows 3 to 5, Replace
  // follows at 6 to 8 and Cancel at 9 to 11; a button left out leaves no gap.
  uint8_t flags = bfDefault;
  for (const TButtonRow& row : kButtons) {
    if (row.Option != 0 && (aOptions & row.Option) == 0) {
      continue;
    }
    const bool isDefault = row.Command != cmCancel && row.Command != cmHelp;
    Insert(new TButton(r, row.Title, row.Command, isDefault ? flags : bfNormal));
    if (isDefault) {
      flags = bfNormal;
    }
    r.Move(0, 3);
  }

  Insert(new TFileInfoPane(TRect(1, 16, 48, 18)));
  // Selecting the line after all insertions makes it the control that receives the first keys.
  FileName->Select();
  if ((aOptions & fdNoLoadDir) == 0) {
    ReadDirectory();
  }
}

// The reads must follow the order in which Store writes. A link to a view of another type becomes
// null through dynamic_cast, which is why other methods test both pointers. The directory is
// listed only when the whole stream was read without error.
TFileDialog::TFileDialog(TStream& s) : TDialog(s) {
  GetSubViewPtr(s, [this](TView* v) { FileName = dynamic_cast<TFileInputLine*>(v); });
  GetSubViewPtr(s, [this](TView* v) { FileList = dynamic_cast<TFileList*>(v); });
  WildCard = s.ReadStr();
  if (s.Status == stOk) {
    ReadDirectory();
  }
}

// Directory is not stored. After a move made by Valid, WildCard holds a full path, from which
// ReadDirectory finds the directory again.
void TFileDialog::Store(TStream& s) const {
  TDialog::Store(s);
  PutSubViewPtr(s, FileName);
  PutSubViewPtr(s, FileList);
  s.WriteStr(WildCard);
}

void TFileDialog::ReadDirectory() {
  if (Directory.empty()) {
    Directory = WithSlash(CurrentDirectory());
  }
  const std::string full = Expand(Directory, WildCard);
  Directory = WithSlash(DirOfPath(full));
  if (FileList != nullptr) {
    FileList->ReadDirectory(Directory, NameOfPath(full));
  }
}

std::string TFileDialog::GetFileName() {
  if (Directory.empty()) {
    Directory = WithSlash(CurrentDirectory());
  }
  const std::string typed = FileName != nullptr ? Trimmed(FileName->Data) : std::string();
  const std::string full = Expand(Directory, typed);
  // This test comes before the extension is added, so typing an existing directory "src" does not
  // turn into "src.LST". Empty input also ends here, as the listed directory itself.
  if (IsDirectory(full)) {
    return full;
  }
  const std::string dir = DirOfPath(full);
  const std::string name = NameOfPath(full);
  const std::string wildName = NameOfPath(WildCard);
  const std::string_view wildExt = ExtOfName(wildName);
  // A path that ends in a slash but is no existing directory gets the current mask; Valid then
  // reports the directory as invalid.
  if (name.empty()) {
    return dir + wildName;
  }
  // With the wildcard "*.LST", "notes" becomes "notes.LST" and "no*" becomes "no*.LST". A name
  // such as ".profile" counts as having no extension, so the second test keeps it unchanged.
  if (ExtOfName(name).empty() && !(name.size() > 1 && name.front() == '.')) {
    return dir + name + (HasWildcard(name) ? std::string(wildExt) : WithoutWildChars(wildExt));
  }
  return full;
}

void TFileDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
      case cmFileOpen:
      case cmFileReplace:
      case cmFileClear:
        EndModal(event.Message.Command);
        ClearEvent(event);
        break;
      default:
        break;
    }
  }
}

// The controls are asked first. Returning false keeps the dialog open, which is how a move to
// another directory works: the state changes and the end is refused.
bool TFileDialog::Valid(uint16_t command) {
  if (!TDialog::Valid(command)) {
    return false;
  }
  // These commands do not use the file name, so whatever stands in the line must not block them.
  if (command == cmValid || command == cmCancel || command == cmFileClear) {
    return true;
  }
  const std::string name = GetFileName();
  if (HasWildcard(NameOfPath(name))) {
    const std::string dir = DirOfPath(name);
    if (!IsDirectory(dir)) {
      ShowError("Invalid drive or directory.");
      return false;
    }
    Directory = WithSlash(dir);
    // The full path is kept, so ReadDirectory expands it to the same directory just set.
    WildCard = name;
    // During cmFileInit the focus stays where it is; otherwise it moves to the list, ready for
    // picking an entry.
    if (command != cmFileInit && FileList != nullptr) {
      FileList->Select();
    }
    ReadDirectory();
    return false;
  }
  if (IsDirectory(name)) {
    Directory = WithSlash(name);
    WildCard = Directory + NameOfPath(WildCard);
    if (command != cmFileInit && FileList != nullptr) {
      FileList->Select();
    }
    ReadDirectory();
    return false;
  }
  // Only the directory has to exist, so the name of a new file is accepted.
  if (!NameOfPath(name).empty() && IsDirectory(DirOfPath(name))) {
    return true;
  }
  ShowError("Invalid file name.");
  return false;
}

namespace {

// A stored TFileDialog holds its input line, list and information pane as subviews, so their types
// are registered along with it. The labels, buttons, history and scroll bar it also holds are not
// in this table and need their own registration.
const TStreamRegistration kStdDialogTypes[] = {
    StreamRegistration<TFileInputLine>(otFileInputLine, "TFileInputLine"),
    StreamRegistration<TFileCollection>(otFileCollection, "TFileCollection"),
    StreamRegistration<TFileList>(otFileList, "TFileList"),
    StreamRegistration<TFileInfoPane>(otFileInfoPane, "TFileInfoPane"),
    StreamRegistration<TFileDialog>(otFileDialog, "TFileDialog"),
};

}  // namespace

bool RegisterStdDialogs() { return RegisterTypes(kStdDialogTypes); }
