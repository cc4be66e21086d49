// The built keldor against damaged resources: a copy of the program in a scratch directory with
// a broken keldor.res beside it must end with the resource failure text and exit code 1, never
// with a crash. A resource without "StringTable" ends at the message table instead. Skipped
// while the program (or, for the second case, GREP.COM and siphonex) is not built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/controls/cluster_kinds.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"
#include "framework/views/scroll_bar.h"
#include "platform/testing/test_files.h"
#include "support/hint_status_line.h"
#include "support/keldor_types.h"
#include "support/message_table.h"
#include "support/mouse_options.h"
#include "support/program_resource.h"

namespace {

// Starts the built program as a process of its own and judges it by its exit code and its standard
// output. Each run has a fresh scratch directory, into which Install copies the program and the
// test writes the resource beside it; RunProgram then goes through the shell and collects the
// result. The last test starts no process but opens the built resource with the program's own code
// and looks at the stored objects.
const std::string kBinDir = KELDOR_BIN_DIR;
const std::string kResourceFile = KELDOR_RESOURCE_FILE;

bool Built(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

// Runs PROGRAM with ARGUMENT (may be empty) in DIR; the paths come from mkdtemp and the build,
// and are quoted for the one shell line.
TRun RunProgram(const TScratchDirectory& dir, const std::string& program,
                const std::string& argument) {
  auto quote = [](const std::string& s) { return std::string("'") + s + "'"; };
  std::string line = "cd " + quote(dir.Path()) + " && " + quote(program);
  if (!argument.empty()) {
    line += ' ';
    line += quote(argument);
  }
  // Input comes from /dev/null, so the program cannot sit waiting for the terminal. Standard
  // output goes to a file that is read once the process has ended, and standard error is dropped.
  line += " </dev/null >" + quote(dir / "stdout") + " 2>/dev/null";
  const int status = std::system(line.c_str());
  TRun run;
  // A death by signal is turned into 128 plus the signal's number, as shells report it. A
  // segmentation fault, signal 11, gives 139 and so cannot pass for the expected exit code 1.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Output = ReadTextFile(dir / "stdout");
  return run;
}

void Install(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  chmod(to.c_str(), 0755);
}

// Overwrites four bytes in place, lowest byte first: 260 is written as 4, 1, 0, 0. The string must
// already reach to at + 4.
void PutU32(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>(value >> (8 * i));
  }
}

TEST(ProgramResourceEndToEndTest, ADamagedResourceEndsTheStartWithItsText) {
  if (!Built(kBinDir + "/keldor") || !std::filesystem::exists(kResourceFile)) {
    GTEST_SKIP() << "keldor or keldor.res not built";
  }
  const std::string whole = ReadTextFile(kResourceFile);
  // The cases below overwrite the length at offset 4 and the index position at offset 8, so the
  // first 12 bytes have to be there.
  ASSERT_GT(whole.size(), 12u);
  std::string wrongIndex = whole;
  // The index position now points 100 bytes past the end of the file.
  PutU32(wrongIndex, 8, static_cast<uint32_t>(whole.size()) + 100);
  std::string indexInHeader = whole;
  // Position 4 lies within the file but inside its own 12-byte header, so a check against the
  // file's size alone would let it through.
  PutU32(indexInHeader, 8, 4);
  std::string hugeLength = whole;
  // Close to 4 GB when read as unsigned and -16 when read as signed.
  PutU32(hugeLength, 4, 0xFFFFFFF0u);
  std::string garbledIndex = whole;
  // The header keeps its good length and position here; the damage is in the last 40 bytes.
  for (std::size_t i = whole.size() - 40; i < whole.size(); ++i) {
    garbledIndex[i] = '\xFF';
  }
  struct TCase {
    const char* What;
    std::string Resource;
  };
  // The 10 bytes of the second case end in the middle of the index position, after two of its four
  // bytes.
  const TCase cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"header only", whole.substr(0, 10)},
      {"index beyond the end", wrongIndex},
      {"index in the header", indexInHeader},
      {"huge length", hugeLength},
      {"garbled index", garbledIndex},
  };
  for (const TCase& c : cases) {
    TScratchDirectory dir;
    Install(kBinDir + "/keldor", dir / "keldor");
    WriteTextFile(dir / "keldor.res", c.Resource);
    const TRun run = RunProgram(dir, dir / "keldor", "");
    EXPECT_EQ(run.ExitCode, 1) << c.What;
    // The whole output is compared, so the failure text must be the one thing the program prints.
    EXPECT_EQ(run.Output, std::string(kProgramResourceFailure) + "\n") << c.What;
  }
}

TEST(ProgramResourceEndToEndTest, AResourceWithoutStringTableEndsAtTheMessageTable) {
  if (!Built(kBinDir + "/keldor") || !Built(kBinDir + "/siphonex") ||
      !Built(kBinDir + "/GREP.COM")) {
    GTEST_SKIP() << "keldor, siphonex or GREP.COM not built";
  }
  TScratchDirectory dir;
  Install(kBinDir + "/keldor", dir / "keldor");
  Install(kBinDir + "/siphonex", dir / "siphonex");
  auto* stream = new TMemoryStream();
  {
    // The resource owns the stream, so the bytes have to be copied out to the file before this
    // block ends.
    TResourceFile resource(stream);
    TStrListMaker hints;
    // A sound resource that lacks just the messages: it opens without error, and the start goes on
    // until the message table cannot be loaded.
    hints.Put(10015, "Show version and copyright information");
    resource.Put(&hints, "Hints");
    // Writes the index out; without it the bytes taken below would not form a complete resource.
    resource.Flush();
    const auto& bytes = stream->Bytes();
    WriteTextFile(dir / "keldor.res", std::string(bytes.begin(), bytes.end()));
  }
  const TRun run = RunProgram(dir, dir / "keldor", kBinDir + "/GREP.COM");
  EXPECT_EQ(run.ExitCode, 1);
  const std::string tail = std::string(kMessageTableFailure) + "\n";
  // Other text may come before the failure message, so just the end of the output is compared. The
  // size check keeps the subtraction below from wrapping.
  ASSERT_GE(run.Output.size(), tail.size()) << run.Output;
  EXPECT_EQ(run.Output.substr(run.Output.size() - tail.size()), tail) << run.Output;
}

TEST(ProgramResourceEndToEndTest, TheBuiltResourceHoldsTheProgramsOwnTypes) {
  if (!std::filesystem::exists(kResourceFile)) {
    GTEST_SKIP() << "keldor.res not built";
  }
  ASSERT_TRUE(RegisterKeldorTypes());
  // The four characters of ".res" are taken off because OpenProgramResource expects the program's
  // path and adds them again.
  const std::unique_ptr<TResourceFile> resource =
      OpenProgramResource(kResourceFile.substr(0, kResourceFile.size() - 4));
  ASSERT_NE(resource, nullptr);
  std::unique_ptr<TStreamable> mouse(resource->Get("MouseOptions"));
  auto* dialog = dynamic_cast<TMouseOptionsDialog*>(mouse.get());
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->DelayScrollBar, nullptr);
  // Position 5 counted from 0 is the 6 that the stored form holds.
  EXPECT_EQ(dialog->IndexOf(dialog->DelayScrollBar), 5);
  EXPECT_EQ(dialog->DelayScrollBar->HelpCtx, 10241);
  ASSERT_NE(dialog->ReverseBox, nullptr);
  EXPECT_EQ(dialog->ReverseBox->HelpCtx, 10240);

  std::unique_ptr<TStreamable> status(resource->Get("StatusLine"));
  auto* line = dynamic_cast<THintStatusLine*>(status.get());
  ASSERT_NE(line, nullptr);
  // A status line fresh from the resource has no hint list yet.
  EXPECT_EQ(line->HintList, nullptr);
  const std::unique_ptr<TMessageTable> messages = TMessageTable::Load(*resource);
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(messages->Get(24), "Writing desk top file");
}

}  // namespace
