// The running program's own full path, from which Keldor finds siphonex and its resource
// beside itself: /proc/self/exe when the system offers it, else argv[0] resolved along PATH.
#pragma once

#include <string>

// "" when neither way gives an existing file.
std::string OwnProgramPath(const char* argv0);

// argv[0] as a shell would have found it: a name with a "/" is taken relative to the current
// directory, a bare name is looked for along PATH (":" separated, an empty entry being the
// current directory). Returns an absolute path, or "" when nothing is found.
std::string ResolveAlongPath(const std::string& argv0, const std::string& path_variable);
