// "ColorDialog": the framework's colour dialog with Keldor's groups of palette entries. The
// dialog lays out its own controls; what is Keldor's is the table of groups and items, each item
// naming the application palette entry it edits. The group "Compiler" edits entries 72 to 76,
// which the application palette does not have; it is kept as the program has always shown it.
#include "framework/dialogs/color_dialog.h"

#include <vector>

#include "resources/keldor_resources.h"

namespace {

std::vector<TColorGroup> KeldorColorGroups() {
  return {
      {"Desktop", {{"Color", 1}}},
      {"Menus",
       {{"Normal", 2},
        {"Disabled", 3},
        {"Shortcut", 4},
        {"Selected", 5},
        {"Selected disabled", 6},
        {"Shortcut selected", 7}}},
      {"Dialogs", {{"Frame/background", 33}, {"Frame icon", 34},        {"Scroll bar page", 35},
                   {"Scroll bar icon", 36},  {"Static text", 37},       {"Label normal", 38},
                   {"Label selected", 39},   {"Label shortcut", 40},    {"Button normal", 41},
                   {"Button default", 42},   {"Button selected", 43},   {"Button disabled", 44},
                   {"Button shortcut", 45},  {"Button shadow", 46},     {"Cluster normal", 47},
                   {"Cluster selected", 48}, {"Cluster shortcut", 49},  {"Input normal", 50},
                   {"Input selected", 51},   {"Input arrow", 52},       {"History button", 53},
                   {"History sides", 54},    {"History bar pages", 55}, {"History bar icons", 56},
                   {"List normal", 57},      {"List focused", 58},      {"List selected", 59},
                   {"List divider", 60},     {"Information pane", 61}}},
      {"Results", {{"Text", 13}, {"Focus line", 14}, {"Match", 64}, {"Context line", 65}}},
      {"Compiler",
       {{"Frame active", 72},
        {"Frame passive", 73},
        {"Frame icons", 74},
        {"Normal text", 75},
        {"Status line", 76}}},
  };
}

}  // namespace

TStreamable* MakeColorDialog() { return new TColorDialog(KeldorColorGroups()); }
