// Case-equivalence classes of characters for ignore-case search: the characters that turn into
// one another by simple upper- and lower-casing, built once from the C library's UTF-8 tables.
#ifndef GREP_CASE_FOLD_H_
#define GREP_CASE_FOLD_H_

#include <cstdint>
#include <vector>

namespace grepcom {

// Every character equivalent to `code` ignoring case, `code` included, sorted.
std::vector<uint32_t> CaseOrbit(uint32_t code);

// Every character whose orbit holds more than itself, sorted.
const std::vector<uint32_t>& CasedCharacters();

}  // namespace grepcom

#endif  // GREP_CASE_FOLD_H_
