// The controls' registration table.
#include "framework/controls/register_controls.h"

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/list_box.h"
#include "framework/controls/static_text.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"

namespace {

// Derived controls have entries of their own beside their base, as TLabel and TParamText have
// beside TStaticText, so that a stored label comes back as a label. A new control with a stored
// form needs a line here too.
const TStreamRegistration kControlTypes[] = {
    StreamRegistration<TInputLine>(otInputLine, "TInputLine"),
    StreamRegistration<TButton>(otButton, "TButton"),
    StreamRegistration<TCluster>(otCluster, "TCluster"),
    StreamRegistration<TRadioButtons>(otRadioButtons, "TRadioButtons"),
    StreamRegistration<TCheckBoxes>(otCheckBoxes, "TCheckBoxes"),
    StreamRegistration<TStaticText>(otStaticText, "TStaticText"),
    StreamRegistration<TLabel>(otLabel, "TLabel"),
    StreamRegistration<TParamText>(otParamText, "TParamText"),
    StreamRegistration<TListBox>(otListBox, "TListBox"),
};

}  // namespace

// One result covers the whole table, so false does not tell which type was refused.
bool RegisterControls() { return RegisterTypes(kControlTypes); }
