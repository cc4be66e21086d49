// TAboutDialog's Alt-I.
#include "app/dialogs/about_dialog.h"

#include <typeinfo>

#include "framework/controls/static_text.h"
#include "framework/core/keys.h"

// Alt-I toggles the visibility of one static text inside the dialog, and every event, the cleared
// key included, then goes on to the inherited handler.
TAboutDialog* TAboutDialog::Create(TResourceFile& resource) {
  return TResourceDialog::Create<TAboutDialog>(resource, "AboutDialog");
}

TAboutDialog::TAboutDialog(TStream& s) : TResourceDialog(s) {}

void TAboutDialog::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbAltI) {
    TView* notice = FirstThat([](TView* v) {
      const TView& view = *v;
      // The exact typeid match passes over classes derived from TStaticText, even if their text
      // holds "(c)".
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
    ClearEvent(event);
  }
  TResourceDialog::HandleEvent(event);
}
