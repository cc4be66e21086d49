// The directory calls the change-directory dialog needs, behind small functions: the names of a
// directory's subdirectories, whether the file system under a path answers, and the change of the
// process's current directory. The app's directory tree (app/dir_tree.h, app/directory_roots.h)
// is built over these.
#pragma once

#include <string>
#include <vector>

// The names of the subdirectories of DIRECTORY (links to directories included), without "." and
// "..", in byte order of the names; empty when it cannot be read.
std::vector<std::string> SubdirectoryNames(const std::string& directory);

// True when the file system holding PATH answers (statvfs succeeds).
bool FileSystemAnswers(const std::string& path);

// Makes DIRECTORY the current directory; false (errno set, nothing changed) when it cannot be.
bool ChangeDirectory(const std::string& directory);
