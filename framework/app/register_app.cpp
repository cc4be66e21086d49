// The table of the framework's registration functions, lowest layer first.
#include "framework/app/register_app.h"

#include "framework/controls/history.h"
#include "framework/controls/register_controls.h"
#include "framework/dialogs/color_selector.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/register_dialogs.h"
#include "framework/menus/register_menus.h"
#include "framework/objects/register_objects.h"
#include "framework/views/register_views.h"

namespace {

using TRegisterFunction = bool (*)();

// RegisterApp calls these in the order written, row by row; a further registration function takes
// part only once it is listed here.
constexpr TRegisterFunction kLayerRegistrations[] = {
    &RegisterObjects, &RegisterViews,      &RegisterControls,       &RegisterHistory,
    &RegisterDialogs, &RegisterStdDialogs, &RegisterColorSelectors, &RegisterMenus,
};

}  // namespace

bool RegisterApp() {
  bool ok = true;
  for (TRegisterFunction registration : kLayerRegistrations) {
    // The call stands before && so that the remaining layers still register after one has failed;
    // with ok first, a single false would skip them.
    ok = registration() && ok;
  }
  return ok;
}
