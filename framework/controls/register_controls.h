// RegisterControls: puts every control type with a stored form into the stream registry under
// its number of framework/objects/type_numbers.h, so that dialogs holding them can be read back.
#pragma once

// True when every type was accepted (registering twice is harmless).
bool RegisterControls();
