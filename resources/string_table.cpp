// "StringTable": the stored message texts that the program looks up by key. Some keys are kept
// for texts that no part of the program shows any more; their numbers stay as they were.
#include "framework/objects/string_list.h"
#include "resources/keldor_resources.h"
#include "resources/string_list_table.h"

namespace {

constexpr TStringEntry kStringTable[] = {
    {12, "Name:"},
    {13, " Loading %s"},
    {14, " Saving %s"},
    {15, " Packing %s"},
    {16, "Stream Register Error for %5d !"},
    {17, "%s has been modified ! Save ?"},
    {24, "Writing desk top file"},
    {25, "Reading desk top file"},
    {26, "Could not create %s !"},
    {27, "Error reading desktop file !"},
    {28, "Could not open desktop file"},
    {29, "This name already exists !"},
    {31, "Cannot find file (%s)."},
    {420, "Could not open the result file"},
};

}  // namespace

TStreamable* MakeStringTable() { return MakeStringList(kStringTable); }

std::span<const TStringEntry> StringTableEntries() { return kStringTable; }
