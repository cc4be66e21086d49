// Counting line ends fast: line numbers are counted only between the lines that are shown, so
// this runs over most of a file's bytes when numbers are on.
#ifndef GREP_LINE_COUNT_H_
#define GREP_LINE_COUNT_H_

#include <cstddef>
#include <cstdint>

namespace grepcom {

uint64_t CountNewlines(const char* data, size_t length);

}  // namespace grepcom

#endif  // GREP_LINE_COUNT_H_
