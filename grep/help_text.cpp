// The help text: usage, the options with their default states, the dialect, the set.
#include "grep/help_text.h"

namespace grepcom {

namespace {

// Written without any minus-letter-plus form, which only the state column may hold.
constexpr const char* kUsage =
    "GREP.COM  searches files for lines that match a search string\n"
    "\n"
    "Usage: GREP.COM [-options ...] searchstring [filemask ...]\n"
    "  Without file masks standard input is searched. A letter alone or followed by\n"
    "  + switches an option on, followed by - switches it off; later ones win.\n"
    "  A file mask may hold * and ? in its last part, matched ignoring case.\n"
    "  A mask !name leaves out the names it matches, !dir/ a directory and all below.\n"
    "\n"
    "Options, with their default states:\n";

// This part follows the option table and must stay free of the minus-letter-plus form as well,
// because a reader searches the whole text: in "grep -E:" a colon follows the letter, so it marks
// nothing.
constexpr const char* kDialect =
    "\n"
    "Regular expressions (r):\n"
    "  ^  start of line (first)     $  end of line (last)     .  any character\n"
    "  *  zero or more              +  one or more            \\c  the character c\n"
    "  [abc0-9]  one of a set       [^abc]  one not in a set\n"
    "\n"
    "Extended regular expressions (e), as in grep -E:\n"
    "  a|b  either   ( )  group   ?  zero or one   {m,n} {m,} {,n}  counted\n"
    "  [[:alpha:]] [[:digit:]] ...  classes     ^ and $ anywhere\n"
    "  \\b \\B \\< \\>  word edges     \\w \\W \\s \\S \\d  word, space, digit\n"
    "  No back-references or look-around: they are refused.\n"
    "\n"
    "Exit code: 0 lines found, 1 none found, 2 error.\n"
    "A directory named by KELDOR_CAPTURE_DIR (where a caller captures this output)\n"
    "is never read, whatever path leads to it.\n";

}  // namespace

// Lays out one line per entry of OptionLetters(), in that order, and takes the states from the
// options passed in, so the text shows whatever settings the caller holds.
std::string HelpText(const Options& defaults) {
  std::string text = kUsage;
  for (const OptionLetter& entry : OptionLetters()) {
    text += "  -";
    text += entry.Letter;
    if (!entry.Stored) {
      text += "   ";
    } else if (entry.Argument == LetterArgument::Number) {
      // The pointer to member picks the field: 5 prints as the letter, 5 and two blanks, while a
      // negative number prints like an option that is off.
      const int number = defaults.*(entry.Number);
      text += number >= 0 ? std::to_string(number) + "  " : "-  ";
    } else {
      text += defaults.*(entry.Field) ? "+  " : "-  ";
    }
    text += entry.Meaning;
    if (entry.HelpNote[0] != 0) {
      // A note that starts with a newline goes on a line of its own, so no blank is left at the
      // end of this one.
      if (entry.HelpNote[0] != '\n') {
        text += " ";
      }
      text += entry.HelpNote;
    }
    text += "\n";
  }
  text += kDialect;
  text += "\nDefault set: " + defaults.WordSet + "\n";
  return text;
}

}  // namespace grepcom
