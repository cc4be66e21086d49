// GREP.COM's quoted file names read back; see printed_name.h.
#include "app/results/lines/printed_name.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Decodes the quoted name at the start of TEXT into NAME (when given); its printed length, or 0
// when it is cut or holds an unknown escape.
std::size_t ReadQuoted(std::string_view text, std::string* name) {
  if (text.empty() || text[0] != '"') {
    return 0;
  }
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      return i + 1;
    }
    if (c != '\\') {
      if (name != nullptr) {
        *name += c;
      }
      continue;
    }
    if (++i >= text.size()) {
      return 0;
    }
    char decoded = 0;
    switch (text[i]) {
      case 'n':
        decoded = '\n';
        break;
      case 'r':
        decoded = '\r';
        break;
      case 't':
        decoded = '\t';
        break;
      case '\\':
      case '"':
        decoded = text[i];
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          return 0;
        }
        decoded = static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return 0;
    }
    if (name != nullptr) {
      *name += decoded;
    }
  }
  return 0;
}

}  // namespace

std::size_t QuotedNameLength(std::string_view text) { return ReadQuoted(text, nullptr); }

bool TrueFileName(std::string_view printed, std::string& name) {
  name.clear();
  if (printed.empty() || printed[0] != '"') {
    name = printed;
    return true;
  }
  if (ReadQuoted(printed, &name) != printed.size()) {
    name.clear();
    return false;
  }
  return true;
}
