// Registration of this layer's own stream types: TCollection, TStringCollection, TStringList
// (with TStrListMaker written under its number) and TResourceCollection. Safe to call more
// than once. The numbers are in type_numbers.h.
#pragma once

// True when every type was registered (false only when another type took one of the numbers).
bool RegisterObjects();
