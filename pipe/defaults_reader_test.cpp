// siphonex mode 1, run as the real program against a shared memory object made as keldor makes
// it: the option word and set it leaves for a table of help texts, and the addresses and
// objects it must refuse without writing a byte. Every byte outside the two fields is checked.
#include "pipe/defaults_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipe/testing/child_run.h"
#include "pipe/testing/shared_object.h"

namespace siphonex {
namespace {

using testing::RunSiphonex;
using testing::TChildOptions;
using testing::TChildResult;
using testing::TTestSharedObject;

// Creates a shared object for a test, copies its bytes, runs the program as a child process and
// then judges it by exit code, error text and a second copy of the bytes. ReadDefaults starts the
// child, FlagsIn and SetIn decode the result, and ExpectOnlyFieldsWritten compares the two copies.
// The first copy must therefore be taken before the child runs. Refusal tests expect exit code 2
// and a message on standard error. The last test needs no child and calls StripTrailing directly.
constexpr std::uint16_t kOffset = 0x0104;
// With the record at 0x0104, 260 bytes lie before it and 64 behind it, so a write that misses the
// record on either side shows up in the comparison.
constexpr std::size_t kObjectSize = kOffset + kRecordSize + 64;

struct TDefaultsCase {
  const char* Name;
  std::string Input;
  std::uint16_t Flags;
  std::string Set;
};

// The mode comes first and the address second; the help text reaches the child as its input.
TChildResult ReadDefaults(const std::string& address, const std::string& input) {
  TChildOptions options;
  options.Arguments = {"1", address};
  options.Input = input;
  return RunSiphonex(options);
}

// Every byte of the object outside the option word and the set field: the search text, the
// file mask and whatever lies around the record.
void ExpectOnlyFieldsWritten(const std::string& before, const std::string& after,
                             std::uint16_t offset, const char* name) {
  // ASSERT leaves only this helper, so the caller goes on with its next case. Equal sizes must be
  // settled first because the loop indexes both strings by the size of one.
  ASSERT_EQ(before.size(), after.size());
  const std::size_t fields_begin = offset + kOptionFlagsOffset;
  const std::size_t fields_end = offset + kRecordSize;
  for (std::size_t position = 0; position < before.size(); ++position) {
    if (position < fields_begin || position >= fields_end) {
      ASSERT_EQ(before[position], after[position]) << name << ": byte " << position;
    }
  }
}

std::uint16_t FlagsIn(const std::string& bytes, std::uint16_t offset) {
  // The word is read low byte first, through unsigned char so that a byte above 127 is not
  // sign-extended. 2031 is stored as EF 07: 239 | 7 << 8 = 2031.
  const auto* word = reinterpret_cast<const unsigned char*>(bytes.data() + offset + 170);
  return static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

std::string SetIn(const std::string& bytes, std::uint16_t offset) {
  // The set is a length byte followed by its text. Without the cast, a length above 127 could turn
  // negative where char is signed and become a huge count.
  const std::size_t length = static_cast<unsigned char>(bytes[offset + 172]);
  return bytes.substr(offset + 173, length);
}

TEST(SiphonexDefaultsReaderTest, ReadsOptionsAndSetFromHelpText) {
  const std::string blanks38(38, ' ');
  // Flags are sums of the marker bits: 2031 is all ten together (2047 without 16), and 1025 is 1 +
  // 1024. For the set, the 40-character window comes first, then the stripping of trailing blanks,
  // then the cut to 20. In BlanksAreStrippedBeforeTheCut the final Z protects the blanks from
  // stripping, so the cut leaves 15 letters and 5 blanks. "ab" plus 38 blanks fills the window
  // exactly, which keeps "cd" out.
  const std::vector<TDefaultsCase> cases = {
      {"MarkersOnTwoLines", "a -r+ b -l- c\r\nd -o- e Default set: [a-z]   \r\n", 1, "[a-z]"},
      {"EmptyInputClearsBoth", "", 0, ""},
      {"NoMarkersClearBoth", "usage: GREP.COM [-options] text mask\n", 0, ""},
      {"SetIsCutTo20KeepingInnerBlanks", "Default set: abcdefghij klmnopqrstuvwxyz\n", 0,
       "abcdefghij klmnopqrs"},
      {"OnlyFortyCharactersAreLookedAt", "Default set: ab" + blanks38 + "cd\n", 0, "ab"},
      {"BlanksAreStrippedBeforeTheCut", "Default set: abcdefghijklmno          Z\n", 0,
       "abcdefghijklmno     "},
      {"SecondDefaultSetWins", "Default set: first\nDefault set: second\n", 0, "second"},
      {"FirstMarkerOfLineCounts", "Default set: a Default set: b\n", 0, "a Default set: b"},
      {"MarkerWithoutTextEmptiesSet", "Default set: x\nDefault set: \n", 0, ""},
      {"MarkerNeedsItsBlank", "Default set: x\nDefault set:y\n", 0, "x"},
      {"MarkersAreCaseSensitive", "-R+ -L+ -W+ Default Set: x\n", 0, ""},
      {"EveryMarkerOnOneLine", "-w+-o+-z+-d+-i+-v+-n+-c+-l+-r+\n", 2031, ""},
      {"NoMarkerForUpdate", "-u+ -r+\n", 1, ""},
      {"BitsAccumulateOverLines", "-r+\nnothing\n-w+\n", 1025, ""},
      {"OffMarkersSetNothing", "-r- -l- -c- -n- -v- -i- -d- -z- -o- -w-\n", 0, ""},
      {"LinuxLineEnds", "  -i+ ignore case\nDefault set: [_a-z0-9]\n", 256, "[_a-z0-9]"},
      {"MarkerBeyondCutIsNotSeen", std::string(255, ' ') + "-r+\n-n+", 128, ""},
      {"CtrlZIsOrdinaryText", "-r+\x1a-w+\n", 1025, ""},
      // GREP.COM's context-lines letter, on (x3) in its own help line, is passed over.
      {"ContextLettersPassOver",
       "  -r+  regular expression search\n  -w-  word search\n"
       "  -x3  context lines: xN shows N lines before and after each line found, marked apart\n"
       "Default set: [a-z]\n",
       1, "[a-z]"},
  };
  for (const TDefaultsCase& defaults_case : cases) {
    // A new object for each case keeps the flags and set of one case from passing for the result
    // of the next.
    TTestSharedObject object(kObjectSize);
    const std::string before = object.Contents();
    const TChildResult result = ReadDefaults(object.AddressText(kOffset), defaults_case.Input);
    EXPECT_EQ(result.ExitCode, 0) << defaults_case.Name << ": " << result.Error;
    const std::string after = object.Contents();
    EXPECT_EQ(FlagsIn(after, kOffset), defaults_case.Flags) << defaults_case.Name;
    EXPECT_EQ(SetIn(after, kOffset), defaults_case.Set) << defaults_case.Name;
    ExpectOnlyFieldsWritten(before, after, kOffset, defaults_case.Name);
  }
}

TEST(SiphonexDefaultsReaderTest, RecordAtVeryEndOfObjectAndLowerCaseAddress) {
  // The record's last byte is also the object's last, the smallest size that must be accepted. The
  // offset 0ABC contains letters, so lowering the case really changes the address.
  TTestSharedObject object(0x0ABC + kRecordSize);
  const std::string before = object.Contents();
  std::string address = object.AddressText(0x0ABC);
  for (char& digit : address) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    digit = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
  }
  const TChildResult result = ReadDefaults(address, "-d+ Default set: [a-z]\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Error;
  const std::string after = object.Contents();
  EXPECT_EQ(FlagsIn(after, 0x0ABC), 8);
  EXPECT_EQ(SetIn(after, 0x0ABC), "[a-z]");
  ExpectOnlyFieldsWritten(before, after, 0x0ABC, "end of object");
}

TEST(SiphonexDefaultsReaderTest, RefusesBadAddressesWithoutWriting) {
  TTestSharedObject object(kObjectSize);
  const std::string good = object.AddressText(kOffset);
  struct TAddressCase {
    const char* Name;
    std::optional<std::string> Address;  // none: the parameter is missing
  };
  // Each malformed text is one step away from the good address. "+104" is the telling one: a
  // lenient number parser would read it as 0x104, the right offset, and write into the record.
  const std::vector<TAddressCase> cases = {
      {"Missing", std::nullopt},
      {"Empty", ""},
      {"SegmentOnly", good.substr(0, 4)},
      {"ShortOffset", good.substr(0, 8)},
      {"LongOffset", good + "0"},
      {"DashForColon", good.substr(0, 4) + "-" + good.substr(5)},
      {"NonHexDigit", good.substr(0, 3) + "G:" + good.substr(5)},
      {"LeadingBlank", std::string(" ") + good.substr(1)},
      {"TrailingBlank", good.substr(0, 8) + " "},
      {"PlusSign", good.substr(0, 5) + "+104"},
  };
  // If an address were wrongly accepted, this input would store 1025 and a set, so the write would
  // be visible.
  const std::string input = "-r+ -w+ Default set: [a-z]\n";
  for (const TAddressCase& address_case : cases) {
    TChildOptions options;
    options.Arguments = {"1"};
    // A missing parameter and an empty one are different cases: the first passes only the mode,
    // the second passes an empty string as well.
    if (address_case.Address) {
      options.Arguments.push_back(*address_case.Address);
    }
    options.Input = input;
    const std::string before = object.Contents();
    const TChildResult result = RunSiphonex(options);
    EXPECT_EQ(result.ExitCode, 2) << address_case.Name;
    EXPECT_NE(result.Error, "") << address_case.Name;
    EXPECT_TRUE(object.Contents() == before) << address_case.Name << " wrote into the object";
  }
}

TEST(SiphonexDefaultsReaderTest, RefusesMissingObjectWithoutMakingOne) {
  std::uint16_t segment = 0;
  {
    // The inner block ends the object's life before the child runs; only its segment number is
    // kept, to form a well-formed address that leads nowhere.
    TTestSharedObject gone(kObjectSize);
    segment = gone.Segment();
  }
  char address[16];
  std::snprintf(address, sizeof(address), "%04X:0000", static_cast<unsigned>(segment));
  const TChildResult result = ReadDefaults(address, "-r+\n");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_NE(result.Error, "");
  // Linux shows POSIX shared memory objects under /dev/shm, so a failing access proves that the
  // child did not create the object while trying to open it.
  EXPECT_NE(access(("/dev/shm" + TTestSharedObject::NameFor(segment)).c_str(), F_OK), 0);
}

TEST(SiphonexDefaultsReaderTest, RefusesObjectTooSmallForRecord) {
  // One byte less than the record needs: its start lies inside the object, but its last byte does
  // not.
  TTestSharedObject object(kOffset + kRecordSize - 1);
  const std::string before = object.Contents();
  const TChildResult result = ReadDefaults(object.AddressText(kOffset), "-r+\n");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_NE(result.Error, "");
  EXPECT_TRUE(object.Contents() == before);
}

TEST(SiphonexDefaultsReaderTest, RefusesObjectOfAnotherUser) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can hand an object to another user";
  }
  TTestSharedObject object(kObjectSize);
  // Changing the owner requires root, hence the skip above. The size and address are valid, so
  // ownership is the only reason left to refuse.
  object.ChangeOwner(65534);
  const std::string before = object.Contents();
  const TChildResult result = ReadDefaults(object.AddressText(kOffset), "-r+\n");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_NE(result.Error, "");
  EXPECT_TRUE(object.Contents() == before);
}

TEST(SiphonexDefaultsReaderTest, ReadErrorIsReported) {
  TTestSharedObject object(kObjectSize);
  testing::TScratchDirectory directory;
  TChildOptions options;
  options.Arguments = {"1", object.AddressText(kOffset)};
  // A directory can be opened for reading, but read on it fails with EISDIR, which gives a real
  // read error. The object's bytes are not compared here, since the fields are cleared before the
  // first read.
  options.InputPath = directory.Path();
  const TChildResult result = RunSiphonex(options);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_NE(result.Error, "");
}

TEST(SiphonexStripTrailingTest, DropsOnlyTheTrailingRun) {
  // Covers empty text, text made only of the character, inner and leading blanks that must stay,
  // and a trailing run of some other character.
  const struct {
    std::string_view Text;
    char Character;
    std::string_view Expected;
  } cases[] = {
      {"", ' ', ""},     {"   ", ' ', ""},  {"a b  ", ' ', "a b"},
      {" a", ' ', " a"}, {"axx", 'x', "a"}, {"a  ", 'x', "a  "},
  };
  for (const auto& strip_case : cases) {
    EXPECT_EQ(StripTrailing(strip_case.Text, strip_case.Character), strip_case.Expected)
        << "\"" << strip_case.Text << "\"";
  }
}

}  // namespace
}  // namespace siphonex
