// UTF-8 helpers: decoding one character strictly (no overlong forms, no surrogates), encoding,
// and a fast validity check over a whole buffer, used to pick the engine's text mode per chunk.
#ifndef GREP_UTF8_H_
#define GREP_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace grepcom {

// Returns the length of the valid UTF-8 character at text[0] and stores it in `code`, or 0 when
// the bytes there are not valid UTF-8.
size_t DecodeUtf8(std::string_view text, uint32_t& code);

void AppendUtf8(std::string& out, uint32_t code);

bool IsValidUtf8(const char* data, size_t length);

}  // namespace grepcom

#endif  // GREP_UTF8_H_
