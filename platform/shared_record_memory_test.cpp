// The shared record object: its name, mode, exclusive creation, offset and removal.
#include "platform/shared_record_memory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/cleanup_registry.h"

namespace {

// Opens without O_CREAT, so asking never makes the object. Every failure to open counts as
// absence.
bool ObjectExists(const std::string& name) {
  const int descriptor = shm_open(name.c_str(), O_RDONLY, 0);
  if (descriptor < 0) {
    return false;
  }
  close(descriptor);
  return true;
}

TEST(SharedRecordMemoryTest, NamedModeSizedAndRemoved) {
  // Declared outside the inner block so that the name is still at hand after the destructor has
  // run.
  std::string name;
  {
    auto memory = TSharedRecordMemory::Create(193, 0x0104);
    ASSERT_NE(memory, nullptr);
    name = memory->Name();
    EXPECT_EQ(name, TSharedRecordMemory::NameFor(memory->Segment()));
    // With a start position of 0, rfind looks at index 0 alone, which makes this a prefix test.
    EXPECT_EQ(name.rfind("/keldor-" + std::to_string(getuid()) + "-", 0), 0u);
    EXPECT_EQ(memory->Offset(), 0x0104);

    const int descriptor = shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(descriptor, 0);
    struct stat status {};
    ASSERT_EQ(fstat(descriptor, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, getuid());
    // At least 260 + 193 = 453 bytes; not an exact size, because the owner's mark lies past the
    // record.
    EXPECT_GE(static_cast<std::size_t>(status.st_size), 0x0104u + 193u);

    // Another mapping of the same object sees what is written at OOOO, as a child would.
    auto* other =
        static_cast<unsigned char*>(mmap(nullptr, static_cast<std::size_t>(status.st_size),
                                         PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0));
    // The mapping stays valid after its descriptor is closed.
    close(descriptor);
    ASSERT_NE(other, MAP_FAILED);
    // Byte 260 + 170 = 430 of the object is byte 170 of the record, since Record() already adds
    // the offset.
    other[0x0104 + 170] = 0x81;
    EXPECT_EQ(static_cast<unsigned char*>(memory->Record())[170], 0x81);
    EXPECT_EQ(static_cast<unsigned char*>(memory->Record())[0], 0);
    munmap(other, static_cast<std::size_t>(status.st_size));
  }
  EXPECT_FALSE(ObjectExists(name));
}

TEST(SharedRecordMemoryTest, TwoObjectsNeverShareAName) {
  auto first = TSharedRecordMemory::Create(193, 0);
  auto second = TSharedRecordMemory::Create(193, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->Name(), second->Name());
}

TEST(SharedRecordMemoryTest, NameForWritesFourUpperCaseDigits) {
  // The value has a leading zero and letters, so both the padding and the case are checked.
  EXPECT_EQ(TSharedRecordMemory::NameFor(0x0ABC), "/keldor-" + std::to_string(getuid()) + "-0ABC");
}

// The name of an object made by a child that then ends without cleaning up, as a killed
// Keldor does.
std::string ObjectOfAKilledOwner() {
  int report[2];
  if (pipe(report) != 0) {
    return "";
  }
  const pid_t child = fork();
  if (child == 0) {
    auto memory = TSharedRecordMemory::Create(193, 16);
    const std::string name = memory != nullptr ? memory->Name() : "";
    ssize_t written = write(report[1], name.data(), name.size());
    (void)written;
    // _exit runs no destructors, so the object stays behind under the name just sent.
    _exit(0);
  }
  // While the parent held a write end, the read below would never see end of file if the child
  // sent nothing.
  close(report[1]);
  char buffer[256];
  const ssize_t length = read(report[0], buffer, sizeof(buffer));
  close(report[0]);
  // Reaping the child leaves not even a zombie under its process id when the caller sweeps.
  waitpid(child, nullptr, 0);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : "";
}

TEST(SharedRecordMemoryTest, StartSweepsOnlyTheObjectsOfGoneOwners) {
  const std::string stale = ObjectOfAKilledOwner();
  ASSERT_FALSE(stale.empty());
  // Must come before the next Create, which itself sweeps first and may already remove this
  // object.
  ASSERT_TRUE(ObjectExists(stale));
  // One in use (this process owns it), and one that names no owner.
  auto in_use = TSharedRecordMemory::Create(193, 0);
  ASSERT_NE(in_use, nullptr);
  std::string unowned;
  // Tries 0xFFFF down to 0xFF01; O_EXCL makes a taken name fail, so an existing object is passed
  // over, not reused.
  for (unsigned segment = 0xFFFF; segment > 0xFF00 && unowned.empty(); --segment) {
    const std::string name = TSharedRecordMemory::NameFor(static_cast<std::uint16_t>(segment));
    const int descriptor = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (descriptor >= 0) {
      // The object grows from empty to 4096 zero bytes, so no owner is written in it.
      EXPECT_EQ(ftruncate(descriptor, 4096), 0);
      close(descriptor);
      unowned = name;
    }
  }
  ASSERT_FALSE(unowned.empty());

  // This sweep meets both the object in use and the unowned one, and has to leave them.
  auto memory = TSharedRecordMemory::Create(193, 0);
  ASSERT_NE(memory, nullptr);
  EXPECT_FALSE(ObjectExists(stale));
  EXPECT_TRUE(ObjectExists(in_use->Name()));
  EXPECT_TRUE(ObjectExists(unowned));
  // No TSharedRecordMemory owns this object, so the test removes it itself.
  shm_unlink(unowned.c_str());
}

TEST(SharedRecordMemoryTest, UnlinkedOnFatalSignal) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The signal is raised in a child so that it does not end the test program.
  if (child == 0) {
    auto memory = TSharedRecordMemory::Create(193, 16);
    InstallCleanupSignalHandlers();
    ssize_t written = write(report[1], memory->Name().data(), memory->Name().size());
    (void)written;
    close(report[1]);
    raise(SIGHUP);
    // Reached only if the signal did not end the child; the WIFSIGNALED check then fails.
    _exit(0);
  }
  close(report[1]);
  char buffer[256];
  const ssize_t length = read(report[0], buffer, sizeof(buffer));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_GT(length, 0);
  // Cleaning up must not swallow the signal: the parent still has to see a death by SIGHUP, not a
  // normal exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
  EXPECT_FALSE(ObjectExists(std::string(buffer, static_cast<std::size_t>(length))));
}

}  // namespace
