// Locale selection for the start-up check; see case_table_check.h. The order of fallbacks is
// keldor's own, so both programs accept and refuse the same environments.
#include "pipe/case_table_check.h"

#include <clocale>

namespace siphonex {

bool LoadCaseTable() {
  static constexpr const char* kCandidates[] = {"", "C.UTF-8", "C"};
  for (const char* name : kCandidates) {
    if (std::setlocale(LC_CTYPE, name) != nullptr) {
      return true;
    }
  }
  return false;
}

}  // namespace siphonex
