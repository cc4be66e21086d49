// TStream's rules, run over every concrete stream: the status table (each failure and what the
// stream does afterwards), little-endian integers, counted strings with their 255-byte cut,
// and objects through the registry (registered, unregistered, null, nested too deep).
#include "framework/objects/stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/objects/file_stream.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/stream_registry.h"
#include "platform/testing/test_files.h"

namespace {

// A small streamable type for the registry cases: a number and a nested object.
class TProbe : public TStreamable {
 public:
  explicit TProbe(int32_t value, TProbe* inner = nullptr) : Value(value), Inner(inner) {}
  // Value is declared before Inner, so the number is read first, in the order Store wrote it. The
  // cast is unchecked: the nested object must be a TProbe or null.
  explicit TProbe(TStream& s) : Value(s.ReadI32()), Inner(static_cast<TProbe*>(s.Get())) {}
  ~TProbe() override { delete Inner; }
  void Store(TStream& s) const override {
    s.WriteI32(Value);
    // A nested probe stores itself through this same call; a null Inner writes the number 0, which
    // ends the chain.
    s.Put(Inner);
  }
  int32_t Value;
  TProbe* Inner;
};

// Stays out of the registry in every test: the cases below need a type whose base is registered
// while it is not.
class TUnregisteredProbe : public TProbe {
 public:
  using TProbe::TProbe;
};

constexpr uint16_t kProbeNumber = 30001;

// The registry is shared by the whole test program; the static registers once and hands each
// caller the same result.
bool RegisterProbe() {
  static const bool registered = RegisterType<TProbe>(kProbeNumber, "TProbe");
  return registered;
}

using TStreamMaker = std::function<std::unique_ptr<TStream>(const std::string& path)>;

struct TStreamKind {
  const char* Name;
  TStreamMaker Make;
};

const TStreamKind kStreamKinds[] = {
    {"memory", [](const std::string&) { return std::make_unique<TMemoryStream>(); }},
    {"dos", [](const std::string& p) { return std::make_unique<TDosStream>(p, stCreate); }},
    {"buffered",
     [](const std::string& p) { return std::make_unique<TBufStream>(p, stCreate, 16); }},
};

class StreamTest : public ::testing::TestWithParam<TStreamKind> {
 protected:
  // The counter gives each stream its own path, so a test can hold two file streams at once.
  std::unique_ptr<TStream> Make() { return GetParam().Make(Scratch / std::to_string(Made++)); }
  int Made = 0;
  TScratchDirectory Scratch;
};

TEST_P(StreamTest, IntegersRoundTripLittleEndian) {
  auto s = Make();
  s->WriteU8(0xAB);
  s->WriteI8(-2);
  s->WriteU16(0x1234);
  s->WriteI16(-300);
  s->WriteU32(0xDEADBEEF);
  s->WriteI32(-70000);
  ASSERT_EQ(s->Status, stOk);
  // 1 + 1 + 2 + 2 + 4 + 4 bytes: integers are stored without padding.
  EXPECT_EQ(s->GetSize(), 14);
  // Offset 2 is where the 16-bit 0x1234 starts, after the two single bytes.
  s->Seek(2);
  uint8_t raw[2];
  s->Read(raw, 2);
  EXPECT_EQ(raw[0], 0x34);  // low byte first
  EXPECT_EQ(raw[1], 0x12);
  s->Seek(0);
  EXPECT_EQ(s->ReadU8(), 0xAB);
  EXPECT_EQ(s->ReadI8(), -2);
  EXPECT_EQ(s->ReadU16(), 0x1234);
  EXPECT_EQ(s->ReadI16(), -300);
  EXPECT_EQ(s->ReadU32(), 0xDEADBEEFu);
  EXPECT_EQ(s->ReadI32(), -70000);
  EXPECT_EQ(s->Status, stOk);
  EXPECT_EQ(s->GetPos(), 14);
}

TEST_P(StreamTest, CountedStringsRoundTripAndCut) {
  struct {
    std::string Text;
    std::string Stored;
  } const cases[] = {
      {"", ""},
      {"Hints", "Hints"},
      {std::string(255, 'x'), std::string(255, 'x')},
      {std::string(300, 'y'), std::string(255, 'y')},
      // A two-byte character across the 255th byte goes as a whole.
      {std::string(254, 'z') + "\xC3\xA4" + "tail", std::string(254, 'z')},
      // Bytes that are not UTF-8 are cut where the length says.
      {std::string(300, '\x80'), std::string(255, '\x80')},
  };
  for (const auto& c : cases) {
    auto s = Make();
    s->WriteStr(c.Text);
    // The length byte counts too: the 300-byte text gives 1 + 255 = 256, the one with the split
    // character 1 + 254 = 255.
    EXPECT_EQ(s->GetSize(), static_cast<int64_t>(1 + c.Stored.size()));
    s->Seek(0);
    EXPECT_EQ(s->ReadStr(), c.Stored);
    EXPECT_EQ(s->Status, stOk);
  }
}

TEST_P(StreamTest, CStringsWithSixteenBitLength) {
  auto s = Make();
  // 1000 bytes do not fit a one-byte length, so this text needs the 16-bit one.
  const std::string longText(1000, 'q');
  s->StrWrite(longText.c_str());
  s->StrWrite("");
  s->StrWrite(nullptr);
  s->Seek(0);
  std::unique_ptr<char[]> first(s->StrRead());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first.get()), longText);
  // Empty and null texts both come back as null; the status check at the end tells them from a
  // failed read.
  EXPECT_EQ(s->StrRead(), nullptr);
  EXPECT_EQ(s->StrRead(), nullptr);
  EXPECT_EQ(s->Status, stOk);
}

TEST_P(StreamTest, ObjectsThroughTheRegistry) {
  ASSERT_TRUE(RegisterProbe());
  auto s = Make();
  // Stored as 30001, 7, 30001, 8, 0: the final 0 is the inner probe's null Inner. The destructor
  // of nested frees the inner probe.
  TProbe nested(7, new TProbe(8));
  s->Put(&nested);
  s->Put(nullptr);
  ASSERT_EQ(s->Status, stOk);
  s->Seek(0);
  EXPECT_EQ(s->ReadU16(), kProbeNumber);
  s->Seek(0);
  std::unique_ptr<TProbe> back(static_cast<TProbe*>(s->Get()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Value, 7);
  ASSERT_NE(back->Inner, nullptr);
  EXPECT_EQ(back->Inner->Value, 8);
  EXPECT_EQ(back->Inner->Inner, nullptr);
  EXPECT_EQ(s->Get(), nullptr);  // the null object
  EXPECT_EQ(s->Status, stOk);
}

TEST_P(StreamTest, UnregisteredTypesAreErrors) {
  ASSERT_TRUE(RegisterProbe());
  auto s = Make();
  TUnregisteredProbe derived(1);
  s->Put(&derived);  // its base is registered, the type itself is not
  EXPECT_EQ(s->Status, stPutError);
  EXPECT_EQ(s->GetSize(), 0);

  auto r = Make();
  r->WriteU16(29999);
  // A body follows the unknown number, so the failure comes from the number and not from running
  // out of bytes.
  r->WriteI32(5);
  r->Seek(0);
  EXPECT_EQ(r->Get(), nullptr);
  EXPECT_EQ(r->Status, stGetError);
  EXPECT_EQ(r->ErrorInfo, 29999);
}

TEST_P(StreamTest, CopyFromCopiesAndStopsAtTheSourceEnd) {
  auto source = Make();
  TMemoryStream target;
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The pattern repeats only every 256 bytes, so blocks joined a few bytes off would not compare
    // equal.
    bytes[i] = static_cast<char>(i * 7);
  }
  source->Write(bytes.data(), bytes.size());
  source->Seek(0);
  target.CopyFrom(*source, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(target.Status, stOk);
  EXPECT_EQ(std::string(target.Bytes().begin(), target.Bytes().end()), bytes);

  source->Seek(0);
  TMemoryStream tooMuch;
  // Asks for 200001 bytes where the source holds 200000. The read is what fails, so the error is
  // looked for on the source.
  tooMuch.CopyFrom(*source, static_cast<int64_t>(bytes.size()) + 1);
  EXPECT_EQ(source->Status, stReadError);
}

// The kind's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllStreams, StreamTest, ::testing::ValuesIn(kStreamKinds),
                         [](const auto& param) { return std::string(param.param.Name); });

// Each way a stream fails, and what every later operation then does: writes change nothing,
// reads give zeros and empty texts, Get gives null.
TEST(StreamStatus, AfterAFailureWritesAreIgnoredAndReadsGiveZeros) {
  struct TCase {
    const char* Name;
    std::function<void(TStream&)> Fail;
    int Status;
  };
  // Each case works on the six bytes FF FF 00 00 07 07. At 4 only two bytes are left for a
  // four-byte read; at 6 even the length byte is missing; at 0 Get meets the number 0xFFFF.
  const TCase cases[] = {
      {"read past the end", [](TStream& s) { s.Seek(4), s.ReadU32(); }, stReadError},
      {"string past the end", [](TStream& s) { s.Seek(6), s.ReadStr(); }, stReadError},
      {"unregistered get", [](TStream& s) { s.Seek(0), s.Get(); }, stGetError},
      {"unregistered put",
       [](TStream& s) {
         TUnregisteredProbe p(0);
         s.Put(&p);
       },
       stPutError},
      {"reported error", [](TStream& s) { s.Error(stWriteError, 28); }, stWriteError},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s;
    s.WriteU32(0x0000FFFF);  // 0xFFFF: a type number nobody registers
    s.WriteU16(0x0707);
    c.Fail(s);
    ASSERT_EQ(s.Status, c.Status);
    const int32_t info = s.ErrorInfo;
    // Copied after the failure, so the comparison below covers just the writes that follow it.
    const std::vector<uint8_t> before = s.Bytes();

    s.WriteU32(0x11111111);
    s.WriteStr("lost");
    // On a working stream this would add two zero bytes.
    s.Put(nullptr);
    EXPECT_EQ(s.Bytes(), before);
    s.Seek(0);
    // The stream holds FF FF at 0, so a zero here is the answer of a failed stream and not stored
    // data.
    EXPECT_EQ(s.ReadU16(), 0);
    EXPECT_EQ(s.ReadStr(), "");
    EXPECT_EQ(s.Get(), nullptr);
    // Starts nonzero, so the check below shows that Read fills the buffer rather than leaving it
    // untouched.
    uint8_t raw[3] = {1, 2, 3};
    s.Read(raw, 3);
    EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
    EXPECT_EQ(s.Status, c.Status);  // the first failure is what the status tells
    EXPECT_EQ(s.ErrorInfo, info);

    s.Reset();
    EXPECT_EQ(s.Status, stOk);
    // The failure cost no data: after Reset the last two bytes read back as written.
    s.Seek(4);
    EXPECT_EQ(s.ReadU16(), 0x0707);
  }
}

TEST(StreamStatus, AbstractOperationsReportInsteadOfCrashing) {
  TStream s;
  uint8_t raw[2] = {9, 9};
  s.Read(raw, 2);
  EXPECT_EQ(s.Status, stReadError);
  EXPECT_EQ(raw[0] | raw[1], 0);
  // Each operation starts from stOk; otherwise a check could be looking at the error left by the
  // one before.
  s.Reset();
  s.Truncate();
  EXPECT_EQ(s.Status, stError);
  s.Reset();
  s.Write(raw, 2);
  EXPECT_EQ(s.Status, stWriteError);
}

TEST(StreamObjects, NestingDeeperThanTheLimitIsAGetError) {
  ASSERT_TRUE(RegisterProbe());
  TMemoryStream s;
  // Writes the nested form by hand: each number and value is the start of a probe whose Inner is
  // the next one, 105 deep against a limit of 100. Loading recurses, as each load constructor
  // calls Get again.
  for (int i = 0; i < TStream::MaxGetDepth + 5; ++i) {
    s.WriteU16(kProbeNumber);
    s.WriteI32(i);
  }
  // Closes the innermost probe, so the data is complete and depth is the only thing wrong with it.
  s.WriteU16(0);
  s.Seek(0);
  // The error arises deep inside, yet the outermost Get also gives null: the half-built probes on
  // the way out are destroyed.
  EXPECT_EQ(s.Get(), nullptr);
  EXPECT_EQ(s.Status, stGetError);
}

TEST(StreamRegistry, RegistrationRules) {
  ASSERT_TRUE(RegisterProbe());
  EXPECT_TRUE(RegisterType<TProbe>(kProbeNumber, "TProbe"));  // the same again is fine
  EXPECT_FALSE(RegisterType<TProbe>(30002, "TProbe"));        // one type, one number
  // Here the number is the obstacle: it belongs to TProbe, and a derived type does not count as
  // the same type.
  EXPECT_FALSE(RegisterType<TUnregisteredProbe>(kProbeNumber, "TOther"));
  EXPECT_FALSE(RegisterType<TUnregisteredProbe>(0, "TNull"));
  // The refused calls above must have left no trace in either map, by number or by type.
  EXPECT_EQ(StreamRegistry().Find(30002), nullptr);
  EXPECT_EQ(StreamRegistry().FindType(typeid(TUnregisteredProbe)), nullptr);
  const TStreamRec* rec = StreamRegistry().Find(kProbeNumber);
  ASSERT_NE(rec, nullptr);
  EXPECT_STREQ(rec->Name, "TProbe");
  // 30003 was never registered, so there is no record whose builder could read the type back.
  EXPECT_FALSE(StreamRegistry().RegisterStoredAs(typeid(TUnregisteredProbe), 30003));
}

}  // namespace
