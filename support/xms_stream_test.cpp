// TXmsStream over the XMS stand-in: growth in kilobytes, odd sizes at odd positions, seeking to
// the end, and the sticky driver error with an absent or failing driver.
#include "support/xms_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "platform/xms_driver.h"
#include "support/testing/xms_test_scope.h"

namespace {

class XmsStreamTest : public ::testing::Test {
 protected:
  TXmsTestScope Xms;
};

std::vector<unsigned char> Pattern(std::size_t n, int seed) {
  std::vector<unsigned char> bytes(n);
  for (std::size_t i = 0; i < n; ++i) {
    bytes[i] = static_cast<unsigned char>(i * 7 + seed);
  }
  return bytes;
}

TEST_F(XmsStreamTest, OddSizesAtOddPositionsReadBackAsWritten) {
  std::unique_ptr<TXmsStream> s(TXmsStream::Create());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->AllocKB, 1u);
  // Lay down a background, then overwrite odd stretches at odd and even places: the single
  // bytes must not disturb their neighbours.
  const auto background = Pattern(3001, 1);
  s->Write(background.data(), background.size());
  ASSERT_EQ(s->Status, stOk);
  EXPECT_EQ(s->Size, 3001);
  EXPECT_EQ(s->AllocKB, 3u);

  std::vector<unsigned char> expected = background;
  struct TCase {
    int64_t At;
    std::size_t Count;
  };
  const TCase cases[] = {{1, 1}, {3, 5}, {100, 1}, {1023, 3}, {2047, 954}, {2999, 7}};
  for (const TCase& c : cases) {
    const auto bytes = Pattern(c.Count, static_cast<int>(c.At));
    s->Seek(c.At);
    s->Write(bytes.data(), bytes.size());
    ASSERT_EQ(s->Status, stOk) << c.At;
    EXPECT_EQ(s->Position, c.At + static_cast<int64_t>(c.Count));
    if (expected.size() < c.At + c.Count) {
      expected.resize(c.At + c.Count);
    }
    std::copy(bytes.begin(), bytes.end(), expected.begin() + c.At);
  }
  EXPECT_EQ(s->Size, 3006);
  EXPECT_EQ(s->Size, s->Position);

  for (const TCase& c : cases) {
    std::vector<unsigned char> back(c.Count);
    s->Seek(c.At);
    s->Read(back.data(), back.size());
    ASSERT_EQ(s->Status, stOk);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), expected.begin() + c.At)) << c.At;
  }
  std::vector<unsigned char> whole(expected.size());
  s->Seek(0);
  s->Read(whole.data(), whole.size());
  EXPECT_EQ(whole, expected);
}

TEST_F(XmsStreamTest, GrowsExactlyToWhatAWriteNeeds) {
  struct TCase {
    std::size_t Count;
    uint32_t AllocKB;
  };
  // One byte at 1023 fits the first kilobyte (its pair is 1022..1023); two bytes do not.
  for (const TCase c : {TCase{1, 1}, TCase{2, 2}}) {
    std::unique_ptr<TXmsStream> s(TXmsStream::Create());
    ASSERT_NE(s, nullptr);
    const auto fill = Pattern(1023, 3);
    s->Write(fill.data(), fill.size());
    const unsigned char two[2] = {0xAA, 0xBB};
    s->Write(two, c.Count);
    ASSERT_EQ(s->Status, stOk);
    EXPECT_EQ(s->AllocKB, c.AllocKB);
    EXPECT_EQ(XmsBlockKilobytes(s->Handle), c.AllocKB);
    unsigned char back[3] = {};
    s->Seek(1022);
    s->Read(back, 1 + c.Count);
    EXPECT_EQ(back[0], fill[1022]);
    EXPECT_EQ(back[1], 0xAA);
    EXPECT_EQ(back[2], c.Count == 2 ? 0xBB : 0);
  }
}

TEST_F(XmsStreamTest, SeeksUpToTheEndOnly) {
  std::unique_ptr<TXmsStream> s(TXmsStream::Create());
  ASSERT_NE(s, nullptr);
  const auto bytes = Pattern(10, 0);
  s->Write(bytes.data(), bytes.size());
  s->Seek(10);
  EXPECT_EQ(s->Status, stOk);
  EXPECT_EQ(s->GetPos(), 10);
  s->Seek(11);
  EXPECT_EQ(s->Status, stReadError);
  EXPECT_EQ(s->ErrorInfo, 11);
  EXPECT_EQ(s->GetPos(), 10);
}

TEST_F(XmsStreamTest, AReadPastTheDataIsAReadError) {
  std::unique_ptr<TXmsStream> s(TXmsStream::Create());
  ASSERT_NE(s, nullptr);
  const auto bytes = Pattern(5, 0);
  s->Write(bytes.data(), bytes.size());
  s->Seek(2);
  unsigned char back[4] = {1, 1, 1, 1};
  s->Read(back, 4);
  EXPECT_EQ(s->Status, stReadError);
  EXPECT_EQ(s->GetPos(), 2);
  EXPECT_EQ(back[0], 0);
}

TEST_F(XmsStreamTest, NoDriverMeansNoStream) {
  SetXmsTestSetting({.Absent = true});
  EXPECT_EQ(TXmsStream::Create(), nullptr);
  EXPECT_EQ(TXmsStream::XmsError, xmsNotImplemented);
  // The lookup is not repeated: a driver that appears later is not seen.
  SetXmsTestSetting({});
  EXPECT_EQ(TXmsStream::Create(), nullptr);
}

TEST_F(XmsStreamTest, AFailingDriverStopsEveryStreamAndKeepsThePosition) {
  struct TCase {
    const char* What;
    int FailAfter;  // driver calls that still succeed after the set-up
    bool Writing;
    int Status;
  };
  // A write of 2000 bytes from position 1 resizes (call 1), moves the odd first byte (calls 2
  // and 3), then the even part (call 4).
  const TCase cases[] = {
      {"resize", 0, true, stWriteError},
      {"first byte", 1, true, stWriteError},
      {"even part", 3, true, stWriteError},
      {"read", 0, false, stReadError},
  };
  for (const TCase& c : cases) {
    TXmsStream::ForgetDriver();
    SetXmsTestSetting({});
    std::unique_ptr<TXmsStream> s(TXmsStream::Create());
    ASSERT_NE(s, nullptr);
    const unsigned char one = 9;
    s->Write(&one, 1);
    const auto bytes = Pattern(2000, 5);
    if (!c.Writing) {
      s->Write(bytes.data(), bytes.size());
      s->Seek(1);
    }
    SetXmsTestSetting({.Absent = false, .FailAfter = c.FailAfter, .FailCode = 0xA7});
    std::vector<unsigned char> buffer = bytes;
    if (c.Writing) {
      s->Write(buffer.data(), buffer.size());
    } else {
      s->Read(buffer.data(), buffer.size());
    }
    EXPECT_EQ(s->Status, c.Status) << c.What;
    EXPECT_EQ(s->ErrorInfo, 0xA7) << c.What;
    EXPECT_EQ(s->GetPos(), 1) << c.What;
    // The error stays with the module: a new stream cannot be had.
    SetXmsTestSetting({});
    EXPECT_EQ(TXmsStream::Create(), nullptr) << c.What;
  }
}

}  // namespace
