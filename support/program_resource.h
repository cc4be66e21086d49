// The program's resource: ProgramResource, the one resource file every stored dialog, menu and
// string list is read from by key, opened once at start-up and closed when the program ends.
// The resource is keldor.res beside the program when that exists, else the block appended to
// the program file itself. OpenResourceStream copies the file into an XMS memory stream
// (xms_stream.h) when one can be had, so that lookups read memory; else lookups read the open
// file. There is no EMS on this system, so the EMS stream is never a candidate.
#pragma once

#include <string>
#include <string_view>

#include "framework/objects/resource_file.h"
#include "framework/objects/stream.h"

// Null until OpenProgramResource succeeded.
extern TResourceFile* ProgramResource;

// A stream over FILENAME positioned at 0: an XMS copy of the whole file when possible (a copy
// that failed to read the file whole carries the error), else the buffered file stream itself
// (which carries its open error, if any). Null only when no stream object can be made.
TStream* OpenResourceStream(const std::string& FileName);

// The file the resource is read from for the program at OWNPATH: OWNPATH without its
// extension + ".res" when that is an existing file (not a directory), else OWNPATH.
std::string ResourceFileName(std::string_view OwnPath);

// Opens ProgramResource from ResourceFileName(OWNPATH), replacing one already open. False
// when the resource has no stream or its stream reports an error; ProgramResource is then
// null. The first successful open arranges for the resource to be closed at exit.
bool OpenProgramResource(std::string_view OwnPath);

// Closes ProgramResource (disposing of its stream); harmless when none is open.
void CloseProgramResource();

// What the start-up writes, with a line end, before it ends with exit code 1.
inline constexpr std::string_view kProgramResourceFailure =
    "Can not open the programm resource correctly ! ";
