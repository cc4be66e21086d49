// Upper-casing with the locale's case table (platform/case_table.h): UpCaseChar for one
// character, UpCaseStr for UTF-8 text character by character. InitUpCase is the module's
// start-up; the program entry ends with exit code 1 when it fails.
#pragma once

#include <string>
#include <string_view>

// Sets the locale's character classes; false only when no locale at all can be set.
bool InitUpCase();

// ASCII letters by the ASCII rule, every other character by the locale's table.
char32_t UpCaseChar(char32_t c);

// Each UTF-8 character passed through UpCaseChar; bytes that are not valid UTF-8 stay as they
// are, so nothing of the text is lost.
std::string UpCaseStr(std::string_view text);
