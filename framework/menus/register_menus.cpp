// The menu layer's registration table.
#include "framework/menus/register_menus.h"

#include "framework/menus/menu_bar.h"
#include "framework/menus/menu_box.h"
#include "framework/menus/status_line.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"

// Gives the stream registry one static table that ties three menu classes to their type numbers
// and stored names, and passes the registry's answer on to the caller.
bool RegisterMenus() {
  static const TStreamRegistration kMenuTypes[] = {
      StreamRegistration<TMenuBar>(otMenuBar, "TMenuBar"),
      StreamRegistration<TMenuBox>(otMenuBox, "TMenuBox"),
      StreamRegistration<TStatusLine>(otStatusLine, "TStatusLine"),
  };
  return RegisterTypes(kMenuTypes);
}
