// The XMS stand-in: handles, kilobyte sizes, even-length moves and the test setting.
#include "platform/xms_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Drives the driver through its public calls, passing local buffers as handle 0 with their address
// as the offset. The block table and the test setting are shared by the whole process, so each
// test frees the block it allocated. TearDown restores the default setting even when an ASSERT
// ends a test early.
class XmsDriverTest : public ::testing::Test {
 protected:
  void TearDown() override { SetXmsTestSetting({}); }
};

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST_F(XmsDriverTest, MovesInAndOutOfABlockThatKeepsItsContentsWhenResized) {
  ASSERT_TRUE(XmsInstalled());
  uint16_t handle = 0;
  ASSERT_EQ(XmsAllocate(1, handle), xmsOk);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(XmsBlockKilobytes(handle), 1u);

  const char text[] = "abcdefgh";
  // 1016 + 8 = 1024, so the text fills the last bytes of the block and survives only if the resize
  // keeps all of the old kilobyte.
  ASSERT_EQ(XmsMoveBlock({8, 0, Address(text), handle, 1016}), xmsOk);
  ASSERT_EQ(XmsResize(handle, 3), xmsOk);
  EXPECT_EQ(XmsBlockKilobytes(handle), 3u);
  char back[8] = {};
  ASSERT_EQ(XmsMoveBlock({8, handle, 1016, 0, Address(back)}), xmsOk);
  EXPECT_EQ(std::memcmp(back, text, 8), 0);
  EXPECT_EQ(XmsFree(handle), xmsOk);
  EXPECT_EQ(XmsFree(handle), xmsInvalidHandle);
}

TEST_F(XmsDriverTest, RefusesOddLengthsAndRangesOutsideTheBlock) {
  uint16_t handle = 0;
  ASSERT_EQ(XmsAllocate(1, handle), xmsOk);
  char buffer[4] = {};
  struct TCase {
    TXmsMove Move;
    uint8_t Error;
  };
  // Length is checked first, then both handles, then the offsets. At 1023 one byte is left for a
  // move of 2, and at 1024 none. The last row's handle 0 with offset 0 gives a null address,
  // reported as a bad source offset.
  const TCase cases[] = {
      {{3, 0, Address(buffer), handle, 0}, xmsInvalidLength},
      {{2, 0, Address(buffer), handle, 1023}, xmsInvalidDestOffset},
      {{2, handle, 1024, 0, Address(buffer)}, xmsInvalidSourceOffset},
      {{2, static_cast<uint16_t>(handle + 7), 0, 0, Address(buffer)}, xmsInvalidSourceHandle},
      {{2, 0, Address(buffer), static_cast<uint16_t>(handle + 7), 0}, xmsInvalidDestHandle},
      {{2, 0, 0, handle, 0}, xmsInvalidSourceOffset},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(XmsMoveBlock(c.Move), c.Error);
  }
  EXPECT_EQ(XmsResize(static_cast<uint16_t>(handle + 7), 2), xmsInvalidHandle);
  EXPECT_EQ(XmsFree(handle), xmsOk);
}

TEST_F(XmsDriverTest, TestSettingMakesTheDriverAbsentOrFailing) {
  uint16_t handle = 0;
  SetXmsTestSetting({.Absent = true});
  EXPECT_FALSE(XmsInstalled());
  EXPECT_EQ(XmsAllocate(1, handle), xmsNotImplemented);

  // The allocation uses up the one call allowed, taking the count from 1 to 0; the move and the
  // resize then both get FailCode.
  SetXmsTestSetting({.Absent = false, .FailAfter = 1, .FailCode = 0xA0});
  ASSERT_EQ(XmsAllocate(1, handle), xmsOk);
  char buffer[2] = {};
  EXPECT_EQ(XmsMoveBlock({2, 0, Address(buffer), handle, 0}), 0xA0);
  EXPECT_EQ(XmsResize(handle, 2), 0xA0);
  // XmsFree fails under the setting too, so it is cleared first; clearing leaves the allocated
  // block in place.
  SetXmsTestSetting({});
  EXPECT_EQ(XmsFree(handle), xmsOk);
}

}  // namespace
