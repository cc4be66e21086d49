// The sentence that warns of a search text split at blanks: GREP takes its first argument as the
// search string and every further one as a file mask, so "struct task_struct" searches "struct"
// in files named task_struct. The search dialog shows it on the status line while the text holds
// a blank outside double quotes.
#pragma once

#include <string>
#include <string_view>

// "" when TEXT is one argument (or none); else, for `struct task_struct`,
// `Blanks split the text: "struct" is searched in "task_struct"; put it in quotes to search it
// whole`.
std::string BlankSplitWarning(std::string_view text);
