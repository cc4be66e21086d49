// Where GREP.COM and siphonex are looked for: GREP as parameter 1, else "GREP.COM" in the current
// directory, else along PATH, else beside keldor (so an installed or unpacked keldor works from
// any directory); siphonex beside keldor only, never in the current directory or along PATH.
#pragma once

#include <string>

inline constexpr char kGrepName[] = "GREP.COM";
inline constexpr char kPipeName[] = "siphonex";

// The first existing candidate: "GREP.COM" itself when the current directory has it, else
// directory + "/GREP.COM" for each ":"-separated PATH entry in turn (an empty entry is the
// current directory), else the GREP.COM in the directory of keldor's own path (when known). A
// GREP.COM in the current directory counts only when IsTrustedProgram holds for it. "" when none
// exists.
std::string SearchGrep(const std::string& path_variable, const std::string& own_path);

// siphonex's path: the directory of keldor's own path + "siphonex"; "" when the own path is not
// known, since siphonex is never taken from anywhere else.
std::string PipePathBeside(const std::string& own_path);
