// TAboutDialog, the stored "AboutDialog" rebuilt with one key of its own: Alt-I hides or shows
// the first static text that holds "(c)", the notice line that lies over the line of thanks, so
// the two take turns. The application (keldor_app.h) runs it for cmAbout.
#pragma once

#include "support/resource_dialog.h"

class TAboutDialog : public TResourceDialog {
 public:
  // Null when RESOURCE holds no plain dialog under "AboutDialog".
  static TAboutDialog* Create(TResourceFile& resource);
  explicit TAboutDialog(TStream& s);

  void HandleEvent(TEvent& event) override;
};
