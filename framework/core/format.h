// The framework's string formatter: "%s" and "%d" fields with optional "-" (left align), "0"
// (zero fill) and a width, as in "%5d" or "%-20s"; "%x"/"%X" for hexadecimal, "%c" for one
// character and "%%" for a percent sign. Message boxes and status texts are built with it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using TFormatArg = std::variant<long long, std::string_view>;

// FORMAT with each field replaced by the next argument. A field without an argument, or with an
// argument of the wrong kind, is shown as it stands, so a bad format never reads past the list.
std::string FormatStr(std::string_view format, std::initializer_list<TFormatArg> args);
