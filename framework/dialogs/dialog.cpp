// TDialog: its palettes, the Esc and Enter keys and the modal ends.
#include "framework/dialogs/dialog.h"

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"

namespace {

// The application palette's entries 32..63 are the gray dialog's.
const TPalette kGrayDialog(
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F",
    32);
// The application palette has no dialog entries of other colours, so the blue and the cyan
// dialog take their frame, scroll bars and texts (entries 1-8) from the blue and the cyan
// window, and the controls on them from the gray dialog's entries.
const TPalette kBlueDialog(
    "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F",
    32);
const TPalette kCyanDialog(
    "\x10\x11\x12\x13\x14\x15\x16\x17\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F",
    32);

}  // namespace

const TPalette& GrayDialogPalette() { return kGrayDialog; }
const TPalette& BlueDialogPalette() { return kBlueDialog; }
const TPalette& CyanDialogPalette() { return kCyanDialog; }

TDialog::TDialog(const TRect& bounds, std::string_view aTitle)
    : TWindow(bounds, aTitle, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
}

TDialog::TDialog(TStream& s) : TWindow(s) {}

const TPalette& TDialog::GetPalette() const {
  switch (Palette) {
    case dpBlueDialog:
      return kBlueDialog;
    case dpCyanDialog:
      return kCyanDialog;
    default:
      return kGrayDialog;
  }
}

void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  switch (event.What) {
    case evKeyDown:
      if (event.KeyDown.KeyCode == kbEsc) {
        PutEvent(TEvent::Command(cmCancel));
        ClearEvent(event);
      } else if (event.KeyDown.KeyCode == kbEnter) {
        PutEvent(TEvent::Command(cmDefault, nullptr, evBroadcast));
        ClearEvent(event);
      }
      break;
    case evCommand:
      switch (event.Message.Command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          if (GetState(sfModal)) {
            EndModal(event.Message.Command);
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool TDialog::Valid(uint16_t command) {
  if (command == cmCancel) {
    return true;
  }
  return TGroup::Valid(command);
}
