// TAboutDialog's Alt-I.
#include "app/about_dialog.h"

#include <typeinfo>

#include "app/stored_dialog.h"
#include "framework/controls/static_text.h"
#include "framework/core/keys.h"

TAboutDialog* TAboutDialog::Create(TResourceFile& resource) {
  return RebuildStoredDialog<TAboutDialog>(resource, "AboutDialog");
}

TAboutDialog::TAboutDialog(TStream& s) : TDialog(s) {}

uint16_t TAboutDialog::GetHelpCtx() { return StoredDialogHelpCtx(*this); }

void TAboutDialog::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbAltI) {
    TView* notice = FirstThat([](TView* v) {
      const TView& view = *v;
      // The exact type match passes over classes derived from TStaticText and makes the cast below
      // valid.
      return typeid(view) == typeid(TStaticText) &&
             static_cast<const TStaticText&>(view).Text.find("(c)") != std::string::npos;
    });
    if (notice != nullptr) {
      if (notice->GetState(sfVisible)) {
        notice->Hide();
      } else {
        notice->Show();
      }
    }
    // Alt-I is used up even when no notice was found, so TDialog gets a cleared event.
    ClearEvent(event);
  }
  TDialog::HandleEvent(event);
}
