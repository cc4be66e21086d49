// What GREP.COM does when memory runs out: says so on standard error and exits with 2, from
// whichever thread ran out, instead of aborting with an uncaught exception. Installed as the
// allocator's new-handler by main.cpp and called by code that allocates with the C functions.
#ifndef GREP_OUT_OF_MEMORY_H_
#define GREP_OUT_OF_MEMORY_H_

namespace grepcom {

[[noreturn]] void OutOfMemory();

// Makes every failed operator new end the program through OutOfMemory.
void InstallOutOfMemoryHandler();

// Called once output has been written, so that running out of memory later says the output
// is incomplete instead of leaving a prefix that looks whole.
void NoteOutputWritten();

}  // namespace grepcom

#endif  // GREP_OUT_OF_MEMORY_H_
