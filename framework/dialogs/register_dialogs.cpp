// The dialogs' registration table.
#include "framework/dialogs/register_dialogs.h"

#include "framework/dialogs/dialog.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"

namespace {

// The type number goes into the stored form, so changing otDialog would make dialogs stored
// earlier unreadable.
const TStreamRegistration kDialogTypes[] = {
    StreamRegistration<TDialog>(otDialog, "TDialog"),
};

}  // namespace

bool RegisterDialogs() { return RegisterTypes(kDialogTypes); }
