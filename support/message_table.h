// The program's stored messages: MessageTable, the "StringTable" string list of the resource
// (program_resource.h), read at start-up and kept until the program ends, and ReadMessage, the
// lookup over a second list, MessageSource, with a fixed text while that list is not set.
#pragma once

#include <cstdint>
#include <string>

#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"

// Owned by this module; null until LoadMessageTable succeeded.
extern TStringList* MessageTable;
// The list ReadMessage looks in; null unless the program ties one to it (it owns it then).
extern TStringList* MessageSource;

// Reads "StringTable" from RESOURCE into MessageTable (disposing of an earlier one). False when
// nothing (or something other than a string list) is stored under that key.
bool LoadMessageTable(TResourceFile& Resource);

// Ties MessageSource to a list of its own read from "StringTable" of RESOURCE (disposing of an
// earlier one), so that ReadMessage finds the stored texts. False, leaving MessageSource as it
// was, when nothing (or something other than a string list) is stored under that key.
bool TieMessageSource(TResourceFile& Resource);

// The MessageSource text for KEY ("" when it holds no such key), or "cannot read string" while
// MessageSource is null.
std::string ReadMessage(uint16_t Key);

// What the start-up writes, with a line end, when there is no message table.
inline constexpr const char* kMessageTableFailure = "Can not open the Resource files correctly !";
