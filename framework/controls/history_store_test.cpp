// Tests of the history store's byte image: entry layout, ordering, moving of repeated entries,
// dropping the oldest when full, clearing, and the exact round trip of the desktop-file form with
// the refusal of damaged images.
#include "framework/controls/history_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/objects/memory_stream.h"

namespace {

// The store and HistorySize are global, so each test starts from an empty store of 1024 bytes and
// puts the size back afterwards.
class HistoryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size has to be set first, because InitHistory reads it when it allocates the block.
    HistorySize = 1024;
    InitHistory();
  }
  void TearDown() override {
    // DoneHistory leaves HistorySize alone, so a test's small size would otherwise carry over into
    // the next store made.
    HistorySize = 1024;
    DoneHistory();
  }

  static std::vector<std::string> List(uint8_t id) {
    std::vector<std::string> result;
    for (int i = 0; i < HistoryCount(id); ++i) {
      result.push_back(HistoryStr(id, i));
    }
    return result;
  }

  // Copies the bytes from 0 up to the end mark, leaving out the free space, whose contents may be
  // left over from earlier entries.
  static std::vector<uint8_t> UsedBytes() {
    const auto block = HistoryBlock();
    return {block.begin(), block.begin() + HistoryEndMark()};
  }
};

TEST_F(HistoryStoreTest, EntriesAreLaidOutNewestFirstBehindALeadingZero) {
  HistoryAdd(100, "ab");
  HistoryAdd(101, "c");
  // The leading 0 takes one byte, "c" takes 3 + 1 and "ab" takes 3 + 2, which puts the end mark at
  // 10.
  const std::vector<uint8_t> expected = {0, 0, 101, 1, 'c', 0, 100, 2, 'a', 'b'};
  EXPECT_EQ(UsedBytes(), expected);
  EXPECT_EQ(HistoryEndMark(), 10);
  EXPECT_EQ(HistoryBlock().size(), 1024u);
}

TEST_F(HistoryStoreTest, ListsAreSeparateAndARepeatMovesToTheFront) {
  HistoryAdd(100, "one");
  HistoryAdd(101, "one");
  HistoryAdd(100, "two");
  // Only the older "one" of list 100 is deleted before the insertion; the equal text in list 101
  // has another identifier and stays.
  HistoryAdd(100, "one");
  EXPECT_EQ(List(100), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(List(101), (std::vector<std::string>{"one"}));
  EXPECT_EQ(HistoryStr(100, 2), "");
  // A negative index is counted further down at each matching entry, so it never meets 0 and the
  // result is empty.
  EXPECT_EQ(HistoryStr(100, -1), "");
  EXPECT_EQ(HistoryCount(7), 0);
}

TEST_F(HistoryStoreTest, EmptyAndOversizedTextsAreNotAdded) {
  HistorySize = 20;
  // A changed HistorySize has no effect on the existing block until InitHistory runs again.
  InitHistory();
  HistoryAdd(1, "");
  HistoryAdd(1, std::string(17, 'x'));  // 3 + 17 bytes behind the leading 0 would need 21
  EXPECT_EQ(HistoryCount(1), 0);
  HistoryAdd(1, std::string(16, 'y'));  // exactly fills the store
  EXPECT_EQ(HistoryCount(1), 1);
  EXPECT_EQ(HistoryEndMark(), 20);
}

TEST_F(HistoryStoreTest, LongTextIsCutToACountedString) {
  // The length of an entry is a single byte, so 255 is the longest text it can describe.
  HistoryAdd(5, std::string(300, 'z'));
  EXPECT_EQ(HistoryStr(5, 0), std::string(255, 'z'));
}

TEST_F(HistoryStoreTest, AFullStoreDropsTheOldestEntriesOfAnyList) {
  HistorySize = 1 + 3 * 6;  // room for three entries of three characters
  InitHistory();
  HistoryAdd(1, "aaa");
  HistoryAdd(2, "bbb");
  HistoryAdd(1, "ccc");
  // The store is full at 19 bytes, so this entry needs 6 freed. The last entry in the block,
  // "aaa", goes although it belongs to the other list.
  HistoryAdd(2, "ddd");
  EXPECT_EQ(List(1), (std::vector<std::string>{"ccc"}));
  EXPECT_EQ(List(2), (std::vector<std::string>{"ddd", "bbb"}));
  // With its header this takes 18 bytes, and 1 + 18 is the whole store, so entries are dropped
  // until only the leading 0 is left.
  HistoryAdd(1, std::string(15, 'L'));  // needs the room of all three
  EXPECT_EQ(List(1), (std::vector<std::string>{std::string(15, 'L')}));
  EXPECT_EQ(HistoryCount(2), 0);
}

TEST_F(HistoryStoreTest, ClearEmptiesEveryList) {
  HistoryAdd(100, "x");
  HistoryAdd(101, "y");
  ClearHistory();
  EXPECT_EQ(HistoryCount(100), 0);
  EXPECT_EQ(HistoryCount(101), 0);
  EXPECT_EQ(HistoryEndMark(), 1);
  EXPECT_EQ(HistoryBlock().size(), 1024u);
}

TEST_F(HistoryStoreTest, AStoreIsMadeOnFirstUseAfterDone) {
  DoneHistory();
  HistoryAdd(9, "back");
  EXPECT_EQ(List(9), (std::vector<std::string>{"back"}));
}

TEST_F(HistoryStoreTest, TheDesktopFormRoundTripsByteForByte) {
  HistoryAdd(100, "/home/user");
  HistoryAdd(101, "RESULT.LST");
  HistoryAdd(100, "/tmp");
  ClearHistory();  // the free space keeps the old bytes; they are part of the image
  HistoryAdd(101, "kept");
  // This must be a copy: HistoryBlock gives a view of the store's own bytes, which DoneHistory
  // frees below.
  const std::vector<uint8_t> block(HistoryBlock().begin(), HistoryBlock().end());
  const uint16_t endMark = HistoryEndMark();

  TMemoryStream out;
  StoreHistory(out);
  ASSERT_EQ(out.Bytes().size(), 4u + 1024u);
  EXPECT_EQ(out.Bytes()[0], 0x00);  // 1024, little-endian
  EXPECT_EQ(out.Bytes()[1], 0x04);
  EXPECT_EQ(out.Bytes()[2], endMark & 0xFF);
  EXPECT_EQ(out.Bytes()[3], endMark >> 8);

  DoneHistory();
  // A different size shows that loading takes the block size from the image and not from the
  // current setting.
  HistorySize = 64;
  InitHistory();
  TMemoryStream in(out.Bytes());
  ASSERT_TRUE(LoadHistory(in));
  EXPECT_EQ(std::vector<uint8_t>(HistoryBlock().begin(), HistoryBlock().end()), block);
  EXPECT_EQ(HistoryEndMark(), endMark);
  EXPECT_EQ(List(101), (std::vector<std::string>{"kept"}));

  TMemoryStream again;
  StoreHistory(again);
  EXPECT_EQ(again.Bytes(), out.Bytes());
}

struct TDamagedImage {
  const char* Name;
  std::vector<uint8_t> Bytes;  // size, end mark, block
};

TEST_F(HistoryStoreTest, DamagedImagesLeaveTheCurrentStoreAndAreConsumedWhole) {
  // In the cut entry, the header at offset 1 promises three characters, so the next entry would
  // start at 1 + 3 + 3 = 7, past the end mark 5. In the first case an end mark of 1 already
  // exceeds the zero bytes of the block.
  const TDamagedImage cases[] = {
      {"size zero", {0, 0, 1, 0}},
      {"end mark zero", {4, 0, 0, 0, 0, 0, 0, 0}},
      {"end mark beyond the block", {4, 0, 5, 0, 0, 0, 0, 0}},
      {"no leading zero", {4, 0, 1, 0, 7, 0, 0, 0}},
      {"entry cut by the end mark", {6, 0, 5, 0, 0, 0, 1, 3, 'a', 'b'}},
      {"entry without its zero byte", {5, 0, 5, 0, 0, 9, 1, 1, 'a'}},
      {"block shorter than its size", {8, 0, 1, 0, 0, 0}},
  };
  for (const TDamagedImage& c : cases) {
    SCOPED_TRACE(c.Name);
    // A refused load doesn't touch HistorySize, so this gives 1024 bytes again on each pass.
    InitHistory();
    HistoryAdd(100, "current");
    std::vector<uint8_t> bytes = c.Bytes;
    bytes.push_back(0xAB);  // what the desktop file holds after the store
    TMemoryStream in(bytes);
    EXPECT_FALSE(LoadHistory(in));
    EXPECT_EQ(List(100), (std::vector<std::string>{"current"}));
    EXPECT_EQ(HistoryBlock().size(), 1024u);
    // The last case asks for 8 bytes where only 3 remain, so the stream is in error and there is
    // no following byte to check.
    if (in.Status == stOk) {
      EXPECT_EQ(in.ReadU8(), 0xAB);
    }
  }
}

}  // namespace
