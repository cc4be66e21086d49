// Tests and removal of single file system entries, the POSIX side of Keldor's file helpers:
// FileExists (an entry that is not a directory, with DOS's first-match rule for wildcards) and
// EraseFile (unlink, errors ignored). Matching of wildcard names is in wildcard_match.h.
#pragma once

#include <string>

// True when the entry exists and is not a directory (links are followed). With "*" or "?" in the
// last component, the first entry of that directory, in directory order, whose name matches
// decides; "." and ".." are not entries here.
bool FileExists(const std::string& name);

// Removes the file; a missing or undeletable file is left as it is and nothing is reported.
void EraseFile(const std::string& name);

// True when the file may be run although nobody named it: it belongs to this user or to root,
// and neither its group nor others may write it (links followed). A program found by accident in
// a shared directory must not run just because it carries the expected name.
bool IsTrustedProgram(const std::string& name);

// True when the path names a directory (links followed).
bool IsDirectory(const std::string& name);

// The process's current directory, or "" when it cannot be read.
std::string CurrentDirectory();
