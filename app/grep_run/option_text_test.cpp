// The option text for chosen option words and sets, and the address text.
#include "app/grep_run/option_text.h"

#include <gtest/gtest.h>

#include "grep/option_letters.h"

namespace {

// Fills option records from tables of flags and sets, then compares the text built by OptionText
// and the verdict of WordSetProblem with fixed expectations. The other cases tie kOptionBits to
// GREP's own letter table, and check the text's length and the small helpers. Each record starts
// zeroed, so only the fields a case sets can influence its result.
struct TOptionTextCase {
  std::uint16_t Flags;
  const char* WordSet;
  const char* Text;
};

// In the first row only r and n are set, so these two stand bare and the other nine letters carry
// a dash. The second row has a set but no w bit, so the set is left out.
constexpr TOptionTextCase kOptionTextCases[] = {
    {soRegularExpression | soLineNumbers, "", " -rc-v-d-u-o-l-ni-z-w-"},
    {0, "[a-z]", " -r-c-v-d-u-o-l-n-i-z-w-"},
    {soWordSearch, "[a-z0-9]", " -r-c-v-d-u-o-l-n-i-z-w[a-z0-9]"},
    {soWordSearch | soRegularExpression, "[_a-z]", " -rc-v-d-u-o-l-n-i-z-w[_a-z]"},
    {soUpdateDefaults, "", " -r-c-v-d-uo-l-n-i-z-w-"},
    {soUpdateDefaults | soUnixFormat, "", " -r-c-v-d-uol-n-i-z-w-"},
    // Bits 2048 and up have no letter and change nothing.
    {0xF800 | soMatchCount, "", " -r-cv-d-u-o-l-n-i-z-w-"},
    {0x07FF, "[0123456789abcdefgh]", " -rcvduolnizw[0123456789abcdefgh]"},
};

TEST(OptionTextTest, BuiltFromFlagsAndSet) {
  for (const TOptionTextCase& test : kOptionTextCases) {
    TSearchOptions options{};
    options.OptionFlags = test.Flags;
    SetCountedString(options.WordSet, test.WordSet);
    EXPECT_EQ(OptionText(options), test.Text) << test.Flags;
  }
}

TEST(OptionTextTest, WordSetMustBeOneBracketSet) {
  struct TSetCase {
    std::uint16_t Flags;
    const char* WordSet;
    bool Fine;
  };
  // For "[a-z]ui+" the bracket set ends after 5 of 8 characters, and the leftover "ui+" makes it
  // unfit.
  constexpr TSetCase kSetCases[] = {
      {soWordSearch, "[0-9A-Z_a-z]", true},
      {soWordSearch, "", true},
      {soWordSearch, "[a-z \"]", true},
      {soWordSearch, "[]a]", true},
      // GREP would read what is left over as option letters: "u" updates its defaults.
      {soWordSearch, "-ui+", false},
      {soWordSearch, "[a-z]ui+", false},
      {soWordSearch, "[a-z", false},
      {soWordSearch, "[z-a]", false},
      // Without w the set is not passed at all.
      {0, "-ui+", true},
  };
  for (const TSetCase& test : kSetCases) {
    TSearchOptions options{};
    options.OptionFlags = test.Flags;
    SetCountedString(options.WordSet, test.WordSet);
    const std::string problem = WordSetProblem(options);
    EXPECT_EQ(problem.empty(), test.Fine) << test.WordSet << ": " << problem;
    // A problem text must speak of the set, so the parser's phrase about a search string has to be
    // cut off.
    EXPECT_EQ(problem.find("search string"), std::string::npos) << problem;
  }
}

TEST(OptionTextTest, EveryBitIsAGrepLetterInGrepsOrder) {
  const std::span<const grepcom::OptionLetter> letters = grepcom::OptionLetters();
  std::size_t next = 0;
  for (const TOptionBit& option : kOptionBits) {
    const grepcom::OptionLetter* letter = grepcom::FindOptionLetter(option.Letter);
    ASSERT_NE(letter, nullptr) << option.Letter;
    const auto index = static_cast<std::size_t>(letter - letters.data());
    // An index above next is accepted, since GREP's table may hold further letters in between; a
    // letter out of order would give a smaller one.
    EXPECT_GE(index, next) << option.Letter;
    next = index + 1;
  }
}

TEST(OptionTextTest, LongestTextHasFortyThreeCharacters) {
  // Every option off but w, whose set is as long as the field allows.
  TSearchOptions options{};
  options.OptionFlags = soWordSearch;
  SetCountedString(options.WordSet, std::string(30, 'x'));
  // A space and a dash, eleven letters, ten dashes for the clear bits and the 20 characters kept
  // of the 30 make 43.
  EXPECT_EQ(OptionText(options).size(), 43u);
  options.OptionFlags = 0;
  // With w off as well the set goes and an eleventh dash comes: 2 + 11 + 11 = 24.
  EXPECT_EQ(OptionText(options).size(), 24u);
}

TEST(OptionTextTest, AddOptionMarksClearBits) {
  std::string text;
  AddOption(text, soIgnoreCase, soIgnoreCase, 'i');
  AddOption(text, soIgnoreCase, soVerbose, 'z');
  EXPECT_EQ(text, "iz-");
}

TEST(OptionTextTest, HexWordAndAddressKeepFourDigits) {
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0xFFFF), "FFFF");
  EXPECT_EQ(HexWord(0x00A5), "00A5");
  EXPECT_EQ(HexAddress(0x3F21, 0x0104), "3F21:0104");
  EXPECT_EQ(HexAddress(0x0ABC, 0x0001), "0ABC:0001");
}

}  // namespace
