// The views layer's table of stored types and their numbers (type_numbers.h).
#include "framework/views/register_views.h"

#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/group.h"
#include "framework/views/view.h"

bool RegisterViews() {
  static const TStreamRegistration kViewTypes[] = {
      StreamRegistration<TView>(otView, "TView"),
      StreamRegistration<TGroup>(otGroup, "TGroup"),
  };
  return RegisterTypes(kViewTypes);
}
