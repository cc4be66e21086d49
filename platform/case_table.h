// The locale's upper-case table: LC_CTYPE of the locale that the environment names, else
// C.UTF-8, else "C". The support library's UpCaseChar and UpCaseStr sit on top of it.
#pragma once

// Sets LC_CTYPE; false only when no locale at all could be set. Returns the name set through
// chosen_locale when that is not null.
bool InitCaseTable(const char** chosen_locale = nullptr);

// The upper-case form of one Unicode code point under the locale set by InitCaseTable (the
// C library's towupper); code points it does not know stay as they are.
char32_t UpperCaseOf(char32_t code_point);
