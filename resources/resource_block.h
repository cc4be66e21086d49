// The resource block behind the program: keldor.res holds the block alone ("FB" "PR", a 32-bit
// little-endian length, the resource data); the build appends the same bytes to the linked
// keldor executable, right behind its ELF image, where TResourceFile finds them.
#pragma once

#include <string>

// Puts the block of RESFILE behind the ELF image of EXEFILE, replacing whatever followed the
// image (an older block), so that appending twice leaves one block. False, with a reason in
// ERROR, when RESFILE is not one whole block, EXEFILE is not an ELF image, or a write failed.
bool AppendResourceBlock(const std::string& resFile, const std::string& exeFile,
                         std::string& error);
