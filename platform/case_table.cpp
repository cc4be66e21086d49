// setlocale for LC_CTYPE only, so that numbers and messages keep the C rules; see case_table.h.
// An environment that names no locale at all gets C.UTF-8 rather than the 7-bit "C", since all
// of Keldor's text is UTF-8.
#include "platform/case_table.h"

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <initializer_list>

namespace {

bool EnvironmentNamesLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool InitCaseTable(const char** chosen_locale) {
  const char* candidates[] = {"", "C.UTF-8", "C"};
  for (const char* name : candidates) {
    if (name[0] == '\0' && !EnvironmentNamesLocale()) {
      continue;
    }
    const char* result = std::setlocale(LC_CTYPE, name);
    if (result != nullptr) {
      if (chosen_locale != nullptr) {
        *chosen_locale = result;
      }
      return true;
    }
  }
  return false;
}

char32_t UpperCaseOf(char32_t code_point) {
  if (code_point < 0x80) {
    return (code_point >= U'a' && code_point <= U'z') ? code_point - U'a' + U'A' : code_point;
  }
  const std::wint_t upper = std::towupper(static_cast<std::wint_t>(code_point));
  return static_cast<char32_t>(upper);
}
