// The file system side of the change-directory dialog (ch_dir_dialog.h): the roots its "Drives"
// view lists ("/" and the home directory always, then the mount points of real file systems in
// mount order, no duplicates) and the expansion of a typed directory ("~", relative parts, "."
// and "..").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/dir_tree.h"

// The mount points of real file systems in the mount table text MOUNTS (the format of
// /proc/self/mounts: device, mount point with octal escapes, type, ...), in table order.
std::vector<std::string> RealMountPoints(std::string_view mounts);

// "/" and HOME (always listed), then the directories among MOUNTPOINTS, without duplicates.
std::vector<TDirRoot> DirRoots(const std::string& home,
                               const std::vector<std::string>& mountPoints);

// DirRoots of this system: $HOME (else the password entry's home) and /proc/self/mounts.
std::vector<TDirRoot> SystemDirRoots();

// The user's home directory; "" when it is unknown.
std::string HomeDirectory();

// TEXT as an absolute path: a leading "~" is HOME, a relative path is taken from CURRENT, "."
// and ".." are resolved, case is kept, and a trailing "/" is dropped (except for "/").
std::string ExpandDirectory(std::string_view text, const std::string& current,
                            const std::string& home);

// The source that BuildDirTree reads this system's tree from: these roots, and the listing and
// statvfs check of platform/directory_listing.h (subdirectories in byte order of their names).
TDirTreeSource SystemDirTreeSource();
