// The registration table of framework/objects.
#include "framework/objects/register_objects.h"

#include "framework/objects/collection.h"
#include "framework/objects/resource_collection.h"
#include "framework/objects/sorted_collection.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/string_list.h"
#include "framework/objects/type_numbers.h"

// Registers the four loadable types under their numbers, then lets TStrListMaker be written under
// the number of TStringList. The result is true only if both steps succeed.
bool RegisterObjects() {
  const TStreamRegistration table[] = {
      StreamRegistration<TCollection>(otCollection, "TCollection"),
      StreamRegistration<TStringCollection>(otStringCollection, "TStringCollection"),
      StreamRegistration<TStringList>(otStringList, "TStringList"),
      StreamRegistration<TResourceCollection>(otResourceCollection, "TResourceCollection"),
  };
  const bool all = RegisterTypes(table);
  // The call stands before the &&, so it runs even when a table entry failed.
  return StreamRegistry().RegisterStoredAs(typeid(TStrListMaker), otStringList) && all;
}
