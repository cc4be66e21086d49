// DOS-style wildcard matching of one file name: "*" stands for any run of characters, "?" for
// exactly one character (one UTF-8 sequence), letters match ignoring case (the upper-case table
// of case_table.h, so accented letters too once the locale is set), and a trailing
// ".*" also matches a name without any dot, as "*.*" matches every name on DOS. Used by
// FileExists (file_entry.h); the file dialog's list can use it too.
#pragma once

#include <string_view>

bool HasWildcard(std::string_view name);

bool WildcardMatch(std::string_view pattern, std::string_view name);
