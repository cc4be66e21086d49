// Counted strings of the record and the record's place in shared memory.
#include "app/grep_run/search_options.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the record as raw bytes as well as through its helpers, since other programs read and
// write the same layout. The string cases write with SetCountedString and read back with
// CountedString, at and beyond each field's capacity. The remaining cases cover the shared memory
// object and the order of the option table.
TEST(SearchOptionsTest, CountedStringsAreCutToTheirField) {
  TSearchOptions options{};
  SetCountedString(options.SearchText, std::string(50, 'a'));
  // The field has 41 bytes and one holds the length, so 40 of the 50 letters stay.
  EXPECT_EQ(options.SearchText[0], 40);
  EXPECT_EQ(CountedString(options.SearchText), std::string(40, 'a'));
  SetCountedString(options.FileMask, std::string(128, 'm'));
  EXPECT_EQ(CountedString(options.FileMask).size(), 128u);
  SetCountedString(options.WordSet, "[a-z]");
  EXPECT_EQ(CountedString(options.WordSet), "[a-z]");
  SetCountedString(options.WordSet, "");
  EXPECT_EQ(CountedString(options.WordSet), "");
  // Neighbouring fields are untouched by a full write.
  SetCountedString(options.SearchText, std::string(40, 's'));
  // FileMask's length byte lies directly behind SearchText's last character, so a write one byte
  // too long would change it.
  EXPECT_EQ(options.FileMask[0], 128);
}

TEST(SearchOptionsTest, CutNeverSplitsAUtf8Character) {
  TSearchOptions options{};
  // 19 ASCII letters and a two-byte "ä": 21 bytes, so the "ä" cannot stay.
  SetCountedString(options.WordSet, std::string(19, 'x') + "\xC3\xA4");
  // Capacity is 20, and the byte at index 20 is the continuation byte A4, so the cut steps back
  // from 20 to 19 and drops C3 too.
  EXPECT_EQ(CountedString(options.WordSet), std::string(19, 'x'));
  SetCountedString(options.WordSet, std::string(18, 'x') + "\xC3\xA4");
  // 18 + 2 bytes fill the field exactly; nothing is cut and no step back happens.
  EXPECT_EQ(CountedString(options.WordSet), std::string(18, 'x') + "\xC3\xA4");
}

TEST(SearchOptionsTest, DamagedLengthByteStaysInsideItsField) {
  TSearchOptions options{};
  std::memset(&options, 'z', sizeof(options));
  options.WordSet[0] = 200;
  // The claimed length of 200 is limited to the field's 20 characters.
  EXPECT_EQ(CountedString(options.WordSet), std::string(20, 'z'));
}

TEST(SearchOptionsTest, RecordLivesAtItsOffsetInSharedMemory) {
  auto memory = CreateSearchOptionsMemory();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->Offset(), kSearchOptionsOffset);
  EXPECT_EQ(memory->RecordSize(), 193u);
  auto* record = static_cast<TSearchOptions*>(memory->Record());
  EXPECT_EQ(record->OptionFlags, 0);
  record->OptionFlags = 0x0181;
  const auto* bytes = static_cast<const unsigned char*>(memory->Record());
  // The low byte of 0x0181 comes first.
  EXPECT_EQ(bytes[170], 0x81);
  EXPECT_EQ(bytes[171], 0x01);

  TSearchOptions copy{};
  CopySearchOptions(*record, copy);
  EXPECT_EQ(std::memcmp(&copy, record, sizeof(copy)), 0);
}

TEST(SearchOptionsTest, OptionTableFollowsGrepsOrder) {
  std::string letters;
  std::uint16_t expected_bit = 1;
  for (const TOptionBit& option : kOptionBits) {
    letters += option.Letter;
    // The bits double from 1 without a gap, up to 1024 for w.
    EXPECT_EQ(option.Bit, expected_bit);
    expected_bit = static_cast<std::uint16_t>(expected_bit << 1);
  }
  EXPECT_EQ(letters, "rcvduolnizw");
}

}  // namespace
