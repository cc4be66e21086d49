// Keldor's file and path helpers with POSIX rules: "/" separates components, a directory part
// ends in "/", and the extension starts at the last "." of the last component unless that "."
// is the component's first character (".profile" has none). Names are never cut. The file tests
// FileExists and EraseFile are the platform's (platform/file_entry.h), offered here with them.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_entry.h"

// Everything up to and including the last "/"; "" for a bare name.
std::string DirOf(std::string_view path);

// The last component without its extension.
std::string NameOf(std::string_view path);

// The extension of the last component, with its dot; "" when it has none.
std::string ExtOf(std::string_view path);

// Directory and name of the path, without the extension of the last component.
std::string PathWithoutExt(std::string_view path);

// With force, or when the path has no extension: directory + name + ext (ext includes its dot).
// Otherwise the path unchanged.
std::string ChangeExt(std::string_view path, std::string_view ext, bool force);
