// A stored string list described as a table of keys and texts; the files beside this one declare
// "Hints", "History" and "StringTable" with it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/objects/string_list.h"

struct TStringEntry {
  uint16_t Key;
  std::string_view Text;
};

// A string-list maker holding every entry of TABLE; null when a key appears twice, a text is
// empty or longer than a counted string holds (the table would not read back as written).
TStrListMaker* MakeStringList(std::span<const TStringEntry> table);

// The tables that "Hints", "StringTable" and "History" are made of, where their texts live; the
// tests compare the stored lists against these.
std::span<const TStringEntry> HintEntries();
std::span<const TStringEntry> StringTableEntries();
std::span<const TStringEntry> HistoryEntries();
