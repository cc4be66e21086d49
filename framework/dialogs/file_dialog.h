// TFileDialog, the standard file dialog: a file-name line with its history, the two-column list of
// the directory's entries (file_list.h) with its scroll bar, an information pane, and the buttons
// that the options ask for. Typing a directory or a wildcard and pressing OK moves there instead
// of ending the dialog; otherwise it ends, and GetFileName gives the full path of what was typed
// or picked, a bare name getting the wildcard's extension. The layout is the classic 49 by 19.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/dialogs/dialog.h"

class TFileInputLine;
class TFileList;

// TFileDialog options.
inline constexpr uint16_t fdOKButton = 0x0001;
inline constexpr uint16_t fdOpenButton = 0x0002;
inline constexpr uint16_t fdReplaceButton = 0x0004;
inline constexpr uint16_t fdClearButton = 0x0008;
inline constexpr uint16_t fdHelpButton = 0x0010;
inline constexpr uint16_t fdNoLoadDir = 0x0100;

class TFileDialog : public TDialog {
 public:
  TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
              uint16_t aOptions, uint8_t histId);
  // Reads the current directory's entries once the stored dialog is rebuilt.
  explicit TFileDialog(TStream& s);

  // Stored form: TDialog's, the links to the file-name line and the list (subview indices), then
  // WildCard as a counted string.
  void Store(TStream& s) const override;

  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;

  // The full path of the typed or picked name (see above).
  std::string GetFileName();
  // Lists the entries of Directory that WildCard lets through; Directory becomes the current
  // directory when it is empty.
  void ReadDirectory();

  TFileInputLine* FileName = nullptr;
  TFileList* FileList = nullptr;
  // The wildcard as given or last typed ("*.LST", or a path ending in one).
  std::string WildCard;
  // The directory listed, absolute and ending in "/".
  std::string Directory;
};

// The last path component of PATH.
std::string NameOfPath(std::string_view path);

// Registers the file dialog's stored types; true when the registry accepted them all.
bool RegisterStdDialogs();
