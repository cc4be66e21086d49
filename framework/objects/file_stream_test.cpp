// File streams against the file system: failed opens, reads past the end, and the buffered
// stream checked against a memory stream through one long run of mixed operations.
#include "framework/objects/file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/objects/memory_stream.h"
#include "platform/testing/test_files.h"

namespace {

// Runs both file streams on files in a scratch directory and checks them against expected errno
// values, the bytes on disk and a memory stream. Where a file is read back, its stream has first
// left its scope or been flushed, since a buffered stream may still hold the last writes. The long
// run applies each operation to the file and to the model and compares them after every step.
TEST(FileStream, FailedOpensAreInitErrorsWithErrno) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "present", "data");
  struct {
    std::string Path;
    uint16_t Mode;
    int Errno;
  } const cases[] = {
      {scratch / "missing", stOpenRead, ENOENT},   {scratch / "missing", stOpen, ENOENT},
      {scratch / "no/such/dir", stCreate, ENOENT}, {scratch.Path(), stOpenRead, EISDIR},
      {scratch / "present", 0x1234, EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    TDosStream dos(c.Path, c.Mode);
    EXPECT_EQ(dos.Status, stInitError);
    EXPECT_EQ(dos.ErrorInfo, c.Errno);
    EXPECT_EQ(dos.Handle, -1);
    TBufStream buffered(c.Path, c.Mode, 64);
    EXPECT_EQ(buffered.Status, stInitError);
    EXPECT_EQ(buffered.ErrorInfo, c.Errno);
  }
}

TEST(FileStream, ModesAndReadPastTheEnd) {
  TScratchDirectory scratch;
  const std::string path = scratch / "file";
  {
    TDosStream create(path, stCreate);
    create.WriteStr("hello");
    EXPECT_EQ(create.Status, stOk);
  }
  // The string is stored behind a length byte, which makes the file 6 bytes long.
  EXPECT_EQ(ReadTextFile(path), "\x05hello");
  {
    TDosStream reader(path, stOpenRead);
    EXPECT_EQ(reader.GetSize(), 6);
    EXPECT_EQ(reader.ReadStr(), "hello");
    // The failed read zeroes its target, so the value is 0. ErrorInfo 0 then tells the end of the
    // file from a system error.
    EXPECT_EQ(reader.ReadU8(), 0);
    EXPECT_EQ(reader.Status, stReadError);
    EXPECT_EQ(reader.ErrorInfo, 0);
    // The open itself succeeds. Only the write is refused, by the descriptor's access mode.
    TDosStream writeToReadOnly(path, stOpenRead);
    writeToReadOnly.WriteU8(1);
    EXPECT_EQ(writeToReadOnly.Status, stWriteError);
    EXPECT_EQ(writeToReadOnly.ErrorInfo, EBADF);
  }
  {
    TBufStream update(path, stOpen, 4);
    update.Seek(1);
    update.Write("J", 1);
    // The seek writes out the pending "J" at offset 1. Truncating at 3 then keeps the length byte,
    // "J" and "e".
    update.Seek(3);
    update.Truncate();
  }
  EXPECT_EQ(ReadTextFile(path), "\x05Je");
}

// The buffered stream must behave exactly like the plain one: the same bytes, positions,
// sizes and statuses after any mix of reads, writes, seeks and truncations.
TEST(FileStream, BufferedStreamMatchesAMemoryModel) {
  TScratchDirectory scratch;
  // Counts run from 0 to 299. A buffer of 16 is mostly bypassed by reads and often filled by
  // writes, 100 mixes both paths, and 4096 holds several operations at once.
  for (std::size_t bufferSize : {16u, 100u, 4096u}) {
    SCOPED_TRACE(bufferSize);
    const std::string path = scratch / ("buffered" + std::to_string(bufferSize));
    TBufStream file(path, stCreate, bufferSize);
    TMemoryStream model;
    // The fixed seed makes a failure repeat at the same step.
    std::mt19937 random(static_cast<unsigned>(bufferSize));
    std::vector<char> in(300), fromFile(300), fromModel(300);
    for (int step = 0; step < 3000; ++step) {
      const int op = static_cast<int>(random() % 10);
      const std::size_t count = random() % 300;
      if (op < 4) {
        for (std::size_t i = 0; i < count; ++i) {
          in[i] = static_cast<char>(random());
        }
        file.Write(in.data(), count);
        model.Write(in.data(), count);
      } else if (op < 7) {
        file.Read(fromFile.data(), count);
        model.Read(fromModel.data(), count);
        ASSERT_EQ(file.Status, model.Status) << "step " << step;
        ASSERT_EQ(0, std::memcmp(fromFile.data(), fromModel.data(), count)) << "step " << step;
        // Reads past the end are common here. Without the reset, both streams would ignore all
        // later operations and the comparison would prove nothing.
        file.Reset();
        model.Reset();
      } else if (op < 9) {
        // The range includes the size itself, so some writes append and some reads start at the
        // end.
        const int64_t pos = model.GetSize() > 0 ? random() % (model.GetSize() + 1) : 0;
        file.Seek(pos);
        model.Seek(pos);
      } else {
        file.Truncate();
        model.Truncate();
      }
      ASSERT_EQ(file.GetPos(), model.GetPos()) << "step " << step;
      // Checked while writes may still be pending, so GetSize has to count bytes that are not yet
      // on disk.
      ASSERT_EQ(file.GetSize(), model.GetSize()) << "step " << step;
    }
    file.Flush();
    EXPECT_EQ(file.Status, stOk);
    const std::string onDisk = ReadTextFile(path);
    EXPECT_EQ(onDisk, std::string(model.Bytes().begin(), model.Bytes().end()));
  }
}

}  // namespace
