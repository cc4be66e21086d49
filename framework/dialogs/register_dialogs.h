// RegisterDialogs: puts TDialog into the stream registry under otDialog, so that stored dialogs
// (with the controls of RegisterControls) can be read back.
#pragma once

// True when every type was accepted (registering twice is harmless).
bool RegisterDialogs();
