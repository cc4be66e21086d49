// "History": the version history that the version history dialog lists, one line per release or
// fix under keys 1 to 200 (gaps are allowed). Each line: a blank, the date (eight characters),
// " │ ", the description padded to a fixed column, " │ " and the version; the program shows the
// lines as they stand, cut to 80 characters.
#include "resources/keldor_resources.h"
#include "resources/string_list_table.h"

namespace {

// Key 1 is the line the program first shipped with; this port's entries follow it, each with the
// port's own version number.
constexpr TStringEntry kHistory[] = {
    {1, " 07.08.92 │ Inital version                                │ 1.00"},
    {2, " 22.12.26 │ The Keldor on POSIX terminals                 │ 1.10"},
    {3, " 22.12.26 │ GREP.COM and siphonex run without a shell     │ 1.10"},
    {4, " 22.12.26 │ Results in a private temporary directory      │ 1.10"},
    {5, " 22.12.26 │ Failed saves are reported, old files kept     │ 1.10"},
    {6, " 22.12.26 │ Follows the terminal's size and mouse         │ 1.10"},
    {7, " 25.12.26 │ Searches run live and can be stopped          │ 1.10"},
    {8, " 25.12.26 │ Several searches at once, errors shown        │ 1.10"},
    {9, " 25.12.26 │ Result windows: tabs, marked matches          │ 1.10"},
    {10, " 25.12.26 │ Enter opens the line in the editor            │ 1.10"},
    {11, " 25.12.26 │ Find in a window, open saved results          │ 1.10"},
    {12, " 25.12.26 │ F1 opens help on what has the focus           │ 1.10"},
    {13, " 25.12.26 │ No child or file outlives Keldor              │ 1.10"},
    {14, " 25.12.26 │ Mouse after menus, Lines, Retrieve asks       │ 1.10"},
};

}  // namespace

TStreamable* MakeHistory() { return MakeStringList(kHistory); }

std::span<const TStringEntry> HistoryEntries() { return kHistory; }
