// The table of the program's stream registrations, in the start-up's order: the framework's basic
// object types, the program's collections, the framework's views, controls and dialogs, menus,
// the hint status line, the colour selectors and standard dialogs, the mouse dialog, and the
// string list last.
#include "support/keldor_types.h"

#include "framework/controls/history.h"
#include "framework/controls/register_controls.h"
#include "framework/dialogs/color_selector.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/register_dialogs.h"
#include "framework/menus/register_menus.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/string_list.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/register_views.h"
#include "support/hint_status_line.h"
#include "support/keldor_collections.h"
#include "support/mouse_options.h"

namespace {

bool RegisterStringList() {
  return RegisterType<TStringList>(otStringList, "TStringList") &&
         StreamRegistry().RegisterStoredAs(typeid(TStrListMaker), otStringList);
}

constexpr TKeldorRegistration kRegistrations[] = {
    {"objects", &RegisterObjects},
    {"collections", &RegisterCollections},
    {"views", &RegisterViews},
    {"controls", &RegisterControls},
    {"history", &RegisterHistory},
    {"dialogs", &RegisterDialogs},
    {"menus", &RegisterMenus},
    {"hint status line", &RegisterHintStatusLine},
    {"colour selectors", &RegisterColorSelectors},
    {"standard dialogs", &RegisterStdDialogs},
    {"mouse options", &RegisterMouseOptions},
    {"string list", &RegisterStringList},
};

}  // namespace

std::span<const TKeldorRegistration> KeldorRegistrations() { return kRegistrations; }

bool RegisterKeldorTypes() {
  bool all = true;
  for (const TKeldorRegistration& r : kRegistrations) {
    all = r.Register() && all;
  }
  return all;
}
