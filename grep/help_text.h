// The help text of GREP.COM. Programs read it: every option that is on appears as minus, letter,
// plus ("-r+"), and one line starts the current word-character set after "Default set: ". An
// option that is off never appears in the minus-letter-plus form anywhere in the text.
#ifndef GREP_HELP_TEXT_H_
#define GREP_HELP_TEXT_H_

#include <string>

#include "grep/options.h"

namespace grepcom {

std::string HelpText(const Options& defaults);

}  // namespace grepcom

#endif  // GREP_HELP_TEXT_H_
