// The table of Keldor's stored objects and the writing of all of them into one resource file.
// The objects themselves are declared one per file beside this one.
#include "resources/keldor_resources.h"

#include <memory>
#include <string>

#include "support/keldor_types.h"

namespace {

constexpr TResourceEntry kKeldorResources[] = {
    {"AboutDialog", &MakeAboutDialog},
    {"ChDirDialog", &MakeChDirDialog},
    {"ColorDialog", &MakeColorDialog},
    {"GrepInput", &MakeGrepInput},
    {"HelpText", &MakeHelpText},
    {"Hints", &MakeHints},
    {"History", &MakeHistory},
    {"HistoryList", &MakeHistoryList},
    {"MenuBar", &MakeMenuBar},
    {"MouseOptions", &MakeMouseOptions},
    {"ReplaceDialog", &MakeReplaceDialog},
    {"SaveAsDialog", &MakeSaveAsDialog},
    {"StatusLine", &MakeStatusLine},
    {"StringTable", &MakeStringTable},
    {"WindowList", &MakeWindowList},
};

}  // namespace

std::span<const TResourceEntry> KeldorResources() { return kKeldorResources; }

bool RegisterResourceTypes() { return RegisterKeldorTypes(); }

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
