// "SaveAsDialog": the framework's file dialog as the result windows are saved with it: the
// wildcard and first name "*.LST", the title, the name label, OK and Help besides Cancel, and
// history list 101. The dialog lays out its own controls; it is stored without a directory
// listing, which it reads when it is loaded.
#include "framework/dialogs/file_dialog.h"
#include "resources/keldor_resources.h"

namespace {

struct TFileDialogSettings {
  const char* WildCard;
  const char* Title;
  const char* InputName;
  uint16_t Options;
  uint8_t HistoryId;
};

constexpr TFileDialogSettings kSaveAsDialog{"*.LST", "Save File as", "~N~ame",
                                            fdOKButton | fdHelpButton | fdNoLoadDir, 101};

}  // namespace

TStreamable* MakeSaveAsDialog() {
  const TFileDialogSettings& s = kSaveAsDialog;
  return new TFileDialog(s.WildCard, s.Title, s.InputName, s.Options, s.HistoryId);
}
