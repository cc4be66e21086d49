// The letter table and what is built on it: the stored letters and their order, the letters-on
// text keldor shows, and the read of an argument that a bad letter or set cuts short.
#include "grep/option_letters.h"

#include <gtest/gtest.h>

#include "grep/options.h"

namespace grepcom {
namespace {

TEST(OptionLettersTest, StoredLettersInHelpOrderAndUIsAnAction) {
  std::string all;
  std::string stored;
  for (const OptionLetter& entry : OptionLetters()) {
    all += entry.Letter;
    if (entry.Stored) {
      stored += entry.Letter;
    }
    EXPECT_EQ(FindOptionLetter(entry.Letter), &entry);
    // A number letter keeps its state in its number; every other letter switches a field.
    EXPECT_EQ(entry.Field == nullptr, entry.Argument == LetterArgument::Number) << entry.Letter;
  }
  EXPECT_EQ(all.substr(0, 11), "rcvduolnizw");
  EXPECT_EQ(stored.find('u'), std::string::npos);
  EXPECT_EQ(FindOptionLetter('q'), nullptr);
  EXPECT_EQ(FindOptionLetter('w')->Argument, LetterArgument::WordSet);
}

TEST(OptionLettersTest, LettersOnTextFollowsTheTable) {
  struct Case {
    const char* Argument;
    const char* On;
  };
  const Case cases[] = {
      {"-r-", ""},                   // nothing on
      {"-", "-r"},                   // the factory r
      {"-r-u", ""},                  // u is an action, never shown
      {"-ndr-", "-dn"},              // table order, not the argument's
      {"-w", "-rw"},                 // the factory set is not spelled out
      {"-r-w[a-z]", "-w[a-z]"},      // another set is
      {"-r-w-[a-z]", ""},            // a set behind w off is kept but not shown
      {"-r-w[0-9A-Z_a-z]c", "-cw"},  // letters go on behind a set
      {"-r-x3n", "-nx3"},            // a number letter shows its number when on
      {"-r-x3x-", ""},               // and nothing when off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Argument);
    Options options;
    ASSERT_FALSE(ApplyOptionArgument(c.Argument, options).has_value());
    EXPECT_EQ(OptionsOnText(options), c.On);
  }
}

TEST(OptionLettersTest, BadArgumentStopsWhereItGoesWrong) {
  struct Case {
    const char* Argument;
    const char* On;    // what was applied before the error
    const char* Told;  // a part of the message besides the argument, or ""
  };
  const Case cases[] = {
      {"-nqi", "-rn", ""},
      {"-r-w[a-z", "-w", "bad word-character set [a-z in -r-w[a-z: unclosed ["},
      {"-w[", "-rw", "bad word-character set [ in -w[: unclosed ["},
      {"-r-l-w[]", "-w", "set []"},
      {"-r-nx", "-n", ""},  // x needs its number
      {"-r-nx+", "-n", ""},
      {"-r-x9999999", "", ""},  // beyond the bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Argument);
    Options options;
    const auto error = ApplyOptionArgument(c.Argument, options);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.Argument), std::string::npos) << *error;
    EXPECT_NE(error->find(c.Told), std::string::npos) << *error;
    EXPECT_EQ(error->find("search string"), std::string::npos) << *error;
    EXPECT_EQ(OptionsOnText(options), c.On);
    EXPECT_EQ(options.WordSet, Options().WordSet);
  }
}

}  // namespace
}  // namespace grepcom
