// Where an ELF executable ends inside a stream, so that data appended to the program file (the
// resource block) can be found behind it. The end is the later of the end of the section header
// table and the end of the last program segment (and never before the ELF header itself). Used
// by TResourceFile (resource_file.h).
#pragma once

#include <cstdint>

#include "framework/objects/stream.h"

// True when the 4 bytes at MAGIC open an ELF image.
bool IsElfMagic(const uint8_t Magic[4]);

// The size of the ELF image that starts at BASE in S, or -1 when it is damaged: a header or
// table that the stream cannot hold, or an end beyond the stream's end. A damaged image also
// leaves S with a read error.
int64_t ElfImageSize(TStream& S, int64_t Base);
