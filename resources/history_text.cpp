// "History": the version history that the version history dialog lists, one line per release or
// fix under keys 1 to 200 (gaps are allowed). Each line: a blank, the date (eight characters),
// " │ ", the description padded to a fixed column, " │ " and the version; the program shows the
// lines as they stand, cut to 80 characters.
#include "resources/keldor_resources.h"
#include "resources/string_list_table.h"

namespace {

constexpr TStringEntry kHistory[] = {
    {1, " 22.12.26 │ The Keldor on POSIX terminals                 │ 1.00"},
    {2, " 22.12.26 │ GREP.COM and siphonex run without a shell     │ 1.00"},
    {3, " 22.12.26 │ Results in a private temporary directory      │ 1.00"},
    {4, " 22.12.26 │ Failed saves are reported, old files kept     │ 1.00"},
    {5, " 22.12.26 │ Follows the terminal's size and mouse         │ 1.00"},
};

}  // namespace

TStreamable* MakeHistory() { return MakeStringList(kHistory); }

std::span<const TStringEntry> HistoryEntries() { return kHistory; }
