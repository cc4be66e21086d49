// The lookup of a subview by help context.
#include "support/find_subview.h"

#include "framework/views/group.h"

TView* FindSubview(TGroup* Owner, uint16_t AHelpCtx) {
  if (Owner == nullptr) {
    return nullptr;
  }
  return Owner->FirstThat([AHelpCtx](TView* v) { return v->HelpCtx == AHelpCtx; });
}
