// FindSubview: a dialog's control found by its help context, which is how the program's own
// dialogs (resource_dialog.h) find the controls of the stored dialogs they were rebuilt from.
#pragma once

#include <cstdint>

class TGroup;
class TView;

// The first subview of OWNER, front-most first, whose HelpCtx is AHELPCTX; null when none.
TView* FindSubview(TGroup* Owner, uint16_t AHelpCtx);
