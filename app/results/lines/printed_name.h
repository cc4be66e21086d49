// A file name as GREP.COM prints it, read back to the true name. A name holding a control byte
// (a newline would split its line) or a double quote is printed in double quotes with C escapes
// (\n \r \t \\ \" \xHH); every other name is printed as it is, so a name that starts with a
// quote is always a quoted one. result_line_kinds.h finds where a printed name ends; the editor
// hand-off (edit_line.h) opens the file of the true name, and none when a quoted name is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the quoted name at the start of TEXT, both quotes included; 0 when TEXT does not
// start with a whole quoted name.
std::size_t QuotedNameLength(std::string_view text);

// The true name of PRINTED, a name as GREP.COM printed it. False (NAME then empty) when PRINTED
// starts with a quote but is not exactly one whole quoted name with known escapes.
bool TrueFileName(std::string_view printed, std::string& name);
