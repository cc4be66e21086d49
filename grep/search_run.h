// One search from start to end: the walk and the file searches run on a pool of threads, and the
// calling thread prints each node of the walk's tree in order as soon as it is done, so output is
// the same whatever the parallelism. Standard input is searched on the calling thread alone.
#ifndef GREP_SEARCH_RUN_H_
#define GREP_SEARCH_RUN_H_

#include <string>
#include <vector>

#include "grep/matcher.h"
#include "grep/options.h"
#include "grep/output.h"

namespace grepcom {

struct RunOutcome {
  bool AnySelected = false;
  bool AnyError = false;
};

// Searches `masks` (standard input when empty); errors go to standard error as they are met in
// output order. `threads` 0 means one per core. The output is closed (Output::Close) once its
// last line is written, before the threads are waited for, so that its reader sees the end at
// once.
RunOutcome RunSearch(const Options& options, const Matcher& matcher,
                     const std::vector<std::string>& masks, Output& out, bool terminal_safe,
                     unsigned threads = 0);

}  // namespace grepcom

#endif  // GREP_SEARCH_RUN_H_
