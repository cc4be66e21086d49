// The program's resource: the one resource file every stored dialog, menu and string list is read
// from by key, opened once by the start-up, which owns it (app/startup.h) and hands it to the
// application; it is closed when the start-up state goes.
// The resource is keldor.res beside the program when that exists, else the block appended to
// the program file itself. OpenResourceStream copies the file into an XMS memory stream
// (xms_stream.h) when one can be had, so that lookups read memory; else lookups read the open
// file. There is no EMS on this system, so the EMS stream is never a candidate.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/objects/resource_file.h"
#include "framework/objects/stream.h"

// A stream over FILENAME positioned at 0: an XMS copy of the whole file when possible (a copy
// that failed to read the file whole carries the error), else the buffered file stream itself
// (which carries its open error, if any). Null only when no stream object can be made.
TStream* OpenResourceStream(const std::string& FileName);

// The file the resource is read from for the program at OWNPATH: OWNPATH without its
// extension + ".res" when that is an existing file (not a directory, and not another user's
// link: platform/named_file.h), else OWNPATH.
std::string ResourceFileName(std::string_view OwnPath);

// The resource read from ResourceFileName(OWNPATH); null when it has no stream or its stream
// reports an error.
std::unique_ptr<TResourceFile> OpenProgramResource(std::string_view OwnPath);

// What the start-up writes, with a line end, before it ends with exit code 1.
inline constexpr std::string_view kProgramResourceFailure =
    "Can not open the programm resource correctly ! ";
