// The views layer's table of stored types and their numbers (type_numbers.h).
#include "framework/views/register_views.h"

#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/background.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "framework/views/group.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"
#include "framework/views/view.h"
#include "framework/views/window.h"

// Each row ties a class to its stream number and name. A stored type added to this layer needs a
// row here, with a number of its own. The result is the registry's answer for the table as a
// whole.
bool RegisterViews() {
  // Being static, the table is built on the first call and lasts until the program ends, so
  // pointers into it stay valid after the return.
  static const TStreamRegistration kViewTypes[] = {
      StreamRegistration<TView>(otView, "TView"),
      StreamRegistration<TFrame>(otFrame, "TFrame"),
      StreamRegistration<TScrollBar>(otScrollBar, "TScrollBar"),
      StreamRegistration<TScroller>(otScroller, "TScroller"),
      StreamRegistration<TListViewer>(otListViewer, "TListViewer"),
      StreamRegistration<TGroup>(otGroup, "TGroup"),
      StreamRegistration<TWindow>(otWindow, "TWindow"),
      StreamRegistration<TBackground>(otBackground, "TBackground"),
      StreamRegistration<TDeskTop>(otDeskTop, "TDeskTop"),
  };
  return RegisterTypes(kViewTypes);
}
