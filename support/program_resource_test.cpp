// Opening the program's resource: the file chosen beside the program, the XMS copy and the file
// stream it falls back to, and damaged resources that must not open.
#include "support/program_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/objects/file_stream.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/string_list.h"
#include "platform/testing/test_files.h"
#include "platform/xms_driver.h"
#include "support/keldor_types.h"
#include "support/testing/xms_test_scope.h"
#include "support/xms_stream.h"

namespace {

// Opens resources written to a scratch directory, with the XMS driver present or set to absent.
// WriteResource builds a block in memory, writes it to a file and keeps its bytes, which the tests
// then damage. Text24 reads one message back from the opened resource, and as each file holds its
// own text, the answer tells which file was used. TearDown lets the resource go while the XMS
// scope and the directory still exist.
class ProgramResourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }
  void TearDown() override { Resource.reset(); }

  // A resource block holding "StringTable", written to NAME in the scratch directory.
  std::string WriteResource(const std::string& name, const std::string& text) {
    auto* stream = new TMemoryStream();
    TResourceFile resource(stream);
    TStrListMaker strings;
    strings.Put(24, text);
    resource.Put(&strings, "StringTable");
    // The index must be written before the bytes are taken, and they are copied because the stream
    // goes away with the local resource.
    resource.Flush();
    Bytes = stream->Bytes();
    const std::string path = Scratch / name;
    WriteTextFile(path, std::string(Bytes.begin(), Bytes.end()));
    return path;
  }

  // Needs an opened Resource. "(none)" stands for a missing list, while a list without key 24
  // gives "".
  std::string Text24() {
    std::unique_ptr<TStreamable> object(Resource->Get("StringTable"));
    auto* list = dynamic_cast<TStringList*>(object.get());
    return list != nullptr ? list->Get(24) : "(none)";
  }

  TXmsTestScope Xms;
  TScratchDirectory Scratch;
  std::vector<uint8_t> Bytes;
  std::unique_ptr<TResourceFile> Resource;
};

TEST_F(ProgramResourceTest, TheResFileBesideTheProgramWinsWhenItIsAFile) {
  const std::string program = Scratch / "keldor.bin";
  WriteTextFile(program, "");
  EXPECT_EQ(ResourceFileName(program), program);
  // A directory of the right name does not count as the resource file.
  std::filesystem::create_directory(Scratch / "keldor.res");
  EXPECT_EQ(ResourceFileName(program), program);
  std::filesystem::remove(Scratch / "keldor.res");
  WriteTextFile(Scratch / "keldor.res", "");
  EXPECT_EQ(ResourceFileName(program), Scratch / "keldor.res");
  // A program name with an extension and one without lead to the same resource file.
  EXPECT_EQ(ResourceFileName(Scratch / "keldor"), Scratch / "keldor.res");
  // Another user's link in its place is passed over.
  std::filesystem::remove(Scratch / "keldor.res");
  WriteTextFile(Scratch / "planted", "");
  // Checked only when the link could be set up.
  if (PlantForeignLink(Scratch / "planted", Scratch / "keldor.res")) {
    EXPECT_EQ(ResourceFileName(program), program);
  }
}

TEST_F(ProgramResourceTest, ReadsFromAnXmsCopyOrElseFromTheFile) {
  const std::string program = WriteResource("keldor", "from the program");
  std::unique_ptr<TStream> stream(OpenResourceStream(program));
  ASSERT_NE(stream, nullptr);
  EXPECT_NE(dynamic_cast<TXmsStream*>(stream.get()), nullptr);
  EXPECT_EQ(stream->GetSize(), static_cast<int64_t>(Bytes.size()));
  EXPECT_EQ(stream->GetPos(), 0);

  Resource = OpenProgramResource(program);
  ASSERT_NE(Resource, nullptr);
  EXPECT_EQ(Text24(), "from the program");

  // Both files now hold a resource, and the different texts show that the one beside the program
  // is preferred.
  WriteResource("keldor.res", "from keldor.res");
  // The stream class has already used the driver, so it must forget it before the new setting can
  // count.
  TXmsStream::ForgetDriver();
  SetXmsTestSetting({.Absent = true});
  // Given the program's path directly, this opens the program file itself; the choice of
  // keldor.res is made in ResourceFileName, which OpenProgramResource uses.
  stream.reset(OpenResourceStream(program));
  EXPECT_NE(dynamic_cast<TBufStream*>(stream.get()), nullptr);
  Resource = OpenProgramResource(program);
  ASSERT_NE(Resource, nullptr);
  EXPECT_EQ(Text24(), "from keldor.res");
}

TEST_F(ProgramResourceTest, DamagedOrMissingResourcesDoNotOpen) {
  const std::string good = WriteResource("good.res", "text");
  const std::string whole(Bytes.begin(), Bytes.end());
  std::string wrongIndex = whole;
  // Changes just the lowest byte of the index position, so the block is otherwise intact.
  wrongIndex[8] = '\xF0';
  std::string hugeLength = whole;
  // Bytes 4 to 7 become FF FF FF 7F, lowest first, which is 2147483647, the largest signed 32-bit
  // length.
  hugeLength[4] = hugeLength[5] = hugeLength[6] = '\xFF';
  hugeLength[7] = '\x7F';
  struct TCase {
    const char* What;
    std::string Content;
  };
  const TCase cases[] = {
      {"truncated", whole.substr(0, whole.size() - 5)},
      {"wrong index position", wrongIndex},
      {"huge length", hugeLength},
  };
  // Each damage is tried on the XMS copy and on the plain file stream, as the two report errors by
  // different ways.
  for (bool xms : {true, false}) {
    for (const TCase& c : cases) {
      TXmsStream::ForgetDriver();
      SetXmsTestSetting({.Absent = !xms});
      const std::string program = Scratch / "damaged";
      // No file is written under the program's own name, so the damaged block is the one
      // candidate.
      WriteTextFile(program + ".res", c.Content);
      EXPECT_EQ(OpenProgramResource(program), nullptr) << c.What << " xms " << xms;
    }
    // With no .res file the name falls back to the program's path, which does not exist either;
    // the open error reaches the caller with XMS as well, since it is carried over to the copy.
    EXPECT_EQ(OpenProgramResource(Scratch / "missing"), nullptr) << xms;
  }
  SetXmsTestSetting({});
  // The undamaged block does open, so the refusals above come from the damage and not from how the
  // blocks are built.
  EXPECT_NE(OpenProgramResource(good.substr(0, good.size() - 4)), nullptr);
}

}  // namespace
