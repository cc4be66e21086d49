// The table of Keldor's stored objects, the stream types they need, and the writing of all of
// them into one resource file. The objects themselves are declared one per file beside this one.
#include "resources/keldor_resources.h"

#include <memory>
#include <string>

#include "framework/controls/history.h"
#include "framework/controls/register_controls.h"
#include "framework/dialogs/color_selector.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/register_dialogs.h"
#include "framework/menus/register_menus.h"
#include "framework/objects/register_objects.h"
#include "framework/views/register_views.h"
#include "support/hint_status_line.h"
#include "support/mouse_options.h"

namespace {

constexpr TResourceEntry kKeldorResources[] = {
    {"AboutDialog", &MakeAboutDialog},
    {"ChDirDialog", &MakeChDirDialog},
    {"ColorDialog", &MakeColorDialog},
    {"GrepInput", &MakeGrepInput},
    {"Hints", &MakeHints},
    {"History", &MakeHistory},
    {"HistoryList", &MakeHistoryList},
    {"MenuBar", &MakeMenuBar},
    {"MouseOptions", &MakeMouseOptions},
    {"SaveAsDialog", &MakeSaveAsDialog},
    {"StatusLine", &MakeStatusLine},
    {"StringTable", &MakeStringTable},
    {"WindowList", &MakeWindowList},
};

using TRegisterFunction = bool (*)();

constexpr TRegisterFunction kRegistrations[] = {
    &RegisterObjects,        &RegisterViews,        &RegisterControls,       &RegisterHistory,
    &RegisterDialogs,        &RegisterMenus,        &RegisterColorSelectors, &RegisterStdDialogs,
    &RegisterHintStatusLine, &RegisterMouseOptions,
};

}  // namespace

std::span<const TResourceEntry> KeldorResources() { return kKeldorResources; }

bool RegisterResourceTypes() {
  bool ok = true;
  for (TRegisterFunction registration : kRegistrations) {
    ok = registration() && ok;
  }
  return ok;
}

bool WriteKeldorResources(TResourceFile& file, std::string& failedKey) {
  for (const TResourceEntry& entry : KeldorResources()) {
    std::unique_ptr<TStreamable> object(entry.Make());
    if (object == nullptr || file.Stream == nullptr || file.Stream->Status != stOk) {
      failedKey = entry.Key;
      return false;
    }
    file.Put(object.get(), entry.Key);
    if (file.Stream->Status != stOk) {
      failedKey = entry.Key;
      return false;
    }
  }
  file.Flush();
  if (file.Stream->Status != stOk) {
    failedKey = "(index)";
    return false;
  }
  return true;
}
