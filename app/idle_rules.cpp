// The table of idle rules.
#include "app/idle_rules.h"

#include <cstdint>
#include <typeinfo>

#include "app/dialogs/search_dialog.h"
#include "app/results/view/result_window.h"
#include "framework/core/commands.h"
#include "framework/views/desktop.h"
#include "support/keldor_commands.h"

namespace {

// True only for T itself: a class derived from T doesn't match, as it would with dynamic_cast.
template <class T>
bool IsExactly(const TView* v) {
  if (v == nullptr) {
    return false;
  }
  // typeid needs the object, not the pointer, to give the type it has at run time.
  const TView& view = *v;
  return typeid(view) == typeid(T);
}

bool AnyTileable(TDeskTop& desktop) {
  return desktop.FirstThat([](TView* v) { return (v->Options & ofTileable) != 0; }) != nullptr;
}

bool NoSearchDialog(TDeskTop& desktop) {
  return desktop.FirstThat([](TView* v) { return IsExactly<TSearchDialog>(v); }) == nullptr;
}

// Current is null on an empty desktop, which IsExactly answers with false.
bool ResultWindowFocused(TDeskTop& desktop) { return IsExactly<TResultWindow>(desktop.Current); }

struct TIdleRule {
  // Up to two commands; 0 fills an unused place.
  uint16_t Commands[2];
  // Takes a reference, so the caller has to rule out a missing desktop first.
  bool (*Enabled)(TDeskTop& desktop);
};

// A command belongs in one row only: the rows are applied in order, and a later one would override
// an earlier one.
const TIdleRule kIdleRules[] = {
    {{cmTile, cmCascade}, AnyTileable},
    {{cmOpenSearch, 0}, NoSearchDialog},
    {{cmSaveResultsAs, 0}, ResultWindowFocused},
    {{cmEditLine, cmFindInWindow}, ResultWindowFocused},
    {{cmFindNext, cmFindPrevious}, ResultWindowFocused},
    {{cmNarrow, 0}, ResultWindowFocused},
    {{cmNextFile, cmPreviousFile}, ResultWindowFocused},
};

}  // namespace

void ApplyIdleRules(TDeskTop* desktop) {
  for (const TIdleRule& rule : kIdleRules) {
    // The null test must come first, since the condition dereferences the desktop.
    const bool enable = desktop != nullptr && rule.Enabled(*desktop);
    for (uint16_t command : rule.Commands) {
      if (command == 0) {
        continue;
      }
      if (enable) {
        TView::EnableCommand(command);
      } else {
        TView::DisableCommand(command);
      }
    }
  }
}
