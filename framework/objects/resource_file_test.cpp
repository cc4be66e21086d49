// The resource file: written with Put and Flush, read back by key from a separate file and
// from behind an ELF program image (with a foreign "FB" block between), and a table of damaged
// resources that must each end as a stream error, never a crash.
#include "framework/objects/resource_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/objects/elf_image.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/sorted_collection.h"
#include "framework/objects/string_list.h"
#include "platform/testing/test_files.h"

namespace {

using TBytes = std::vector<uint8_t>;

// A resource block with two string lists and a string collection, as the builder writes one.
TBytes MakeBlock() {
  // Put looks up each object's type in the registry, so registration has to come first.
  EXPECT_TRUE(RegisterObjects());
  auto* stream = new TMemoryStream;
  {
    TResourceFile file(stream);
    TStrListMaker hints;
    hints.Put(10105, "Welcome to The Keldor. Press Enter to close dialog");
    TStrListMaker table;
    table.Put(26, "Could not create %s !");
    TStringCollection words(2, 2);
    words.Insert(NewStr("GrepInput"));
    file.Put(&table, "StringTable");
    file.Put(&hints, "Hints");
    file.Put(&words, "Words");
    // StringTable is stored three times in all, with the hints in between, so a reader that finds
    // text 26 there proves that the last Put won.
    file.Put(&hints, "StringTable");  // a later Put of a key replaces the entry
    file.Put(&table, "StringTable");
    file.Flush();
    EXPECT_EQ(stream->Status, stOk);
    EXPECT_FALSE(file.Modified);
    return stream->Bytes();  // the file still owns the stream here
  }
}

std::string TextIn(TResourceFile& file, const std::string& key, uint16_t entry) {
  std::unique_ptr<TStreamable> object(file.Get(key));
  // The lists were put as TStrListMaker but are read back as TStringList, hence this type in the
  // cast.
  auto* list = dynamic_cast<TStringList*>(object.get());
  return list ? list->Get(entry) : "<none>";
}

void ExpectTheBlock(TResourceFile& file) {
  ASSERT_NE(file.Stream, nullptr);
  ASSERT_EQ(file.Stream->Status, stOk);
  // MakeBlock calls Put five times with three different keys, so replaced entries must not be
  // counted.
  ASSERT_EQ(file.Count(), 3);
  EXPECT_EQ(file.KeyAt(0), "Hints");
  EXPECT_EQ(file.KeyAt(1), "StringTable");
  EXPECT_EQ(file.KeyAt(2), "Words");
  EXPECT_EQ(file.KeyAt(3), "");
  EXPECT_EQ(TextIn(file, "StringTable", 26), "Could not create %s !");
  EXPECT_EQ(TextIn(file, "Hints", 10105), "Welcome to The Keldor. Press Enter to close dialog");
  // The comparison is by byte, so a small h does not match the stored capital H.
  EXPECT_EQ(file.Get("hints"), nullptr);  // keys match exactly
  EXPECT_EQ(file.Get("Missing"), nullptr);
  std::unique_ptr<TStreamable> words(file.Get("Words"));
  auto* collection = dynamic_cast<TStringCollection*>(words.get());
  ASSERT_NE(collection, nullptr);
  EXPECT_STREQ(collection->Str(0), "GrepInput");
  // The failed lookups above must leave the status ok: a missing key is an answer, not a stream
  // error.
  EXPECT_EQ(file.Stream->Status, stOk);
}

void WriteBytes(const std::string& path, const TBytes& bytes) {
  // Building the string from a range keeps zero bytes, which would end a C string early.
  WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

TBytes ReadBytes(const std::string& path) {
  const std::string text = ReadTextFile(path);
  return TBytes(text.begin(), text.end());
}

TBytes ForeignBlock(const char type[2], uint32_t length) {
  TBytes block = {'F', 'B', static_cast<uint8_t>(type[0]), static_cast<uint8_t>(type[1])};
  for (int i = 0; i < 4; ++i) {
    // Low byte first: a length of 40 becomes the bytes 40, 0, 0, 0.
    block.push_back(static_cast<uint8_t>(length >> (8 * i)));
  }
  // Lengths of 100 or more get no data at all, so a case can claim 0xFFFFFFF0 bytes without
  // allocating them.
  block.resize(block.size() + (length < 100 ? length : 0), 0xEE);
  return block;
}

TEST(ResourceFile, LayoutOfTheBlock) {
  const TBytes block = MakeBlock();
  ASSERT_GE(block.size(), 12u);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "FBPR");
  const uint32_t length = block[4] | block[5] << 8 | block[6] << 16 | block[7] << 24;
  EXPECT_EQ(length, block.size() - 8);
  const uint32_t indexPos = block[8] | block[9] << 8 | block[10] << 16 | block[11] << 24;
  // The index lies strictly between the header and the block's end: objects come before it, and
  // its own bytes follow the position.
  EXPECT_GT(indexPos, 12u);
  EXPECT_LT(indexPos, block.size());
}

TEST(ResourceFile, ReadsASeparateFile) {
  TScratchDirectory scratch;
  WriteBytes(scratch / "keldor.res", MakeBlock());
  // Read-only is enough: nothing is put or deleted, so Modified stays false and the destructor's
  // Flush writes nothing.
  TResourceFile file(new TBufStream(scratch / "keldor.res", stOpenRead, 1024));
  ExpectTheBlock(file);
}

TEST(ResourceFile, ReadsTheBlockBehindAnElfImageAndAForeignBlock) {
  TScratchDirectory scratch;
  const TBytes program = ReadBytes("/proc/self/exe");
  {
    TMemoryStream image(program);
    // FindBlock steps over the image by this size, so it must be the whole file; otherwise the
    // search would go on inside the program.
    EXPECT_EQ(ElfImageSize(image, 0), static_cast<int64_t>(program.size()));
  }
  TBytes bytes = program;
  // The foreign block takes 48 bytes, 8 of header and 40 of data, and FindBlock must step over
  // them all.
  const TBytes overlay = ForeignBlock("OV", 40);
  bytes.insert(bytes.end(), overlay.begin(), overlay.end());
  const TBytes block = MakeBlock();
  bytes.insert(bytes.end(), block.begin(), block.end());
  WriteBytes(scratch / "keldor", bytes);
  TResourceFile file(new TBufStream(scratch / "keldor", stOpenRead, 1024));
  ExpectTheBlock(file);
}

TEST(ResourceFile, AppendsItselfToAProgramWithoutOne) {
  ASSERT_TRUE(RegisterObjects());
  TScratchDirectory scratch;
  const std::string path = scratch / "keldor";
  const TBytes program = ReadBytes("/bin/true");
  WriteBytes(path, program);
  {
    // Opened for writing as well, since Put and the flush on destruction go to this file.
    TResourceFile file(new TDosStream(path, stOpen));
    EXPECT_EQ(file.Stream->Status, stOk);
    EXPECT_EQ(file.Count(), 0);
    EXPECT_EQ(file.Get("StringTable"), nullptr);
    TStrListMaker table;
    table.Put(27, "Error reading desktop file !");
    file.Put(&table, "StringTable");
  }  // flushed on destruction
  const TBytes written = ReadBytes(path);
  ASSERT_GT(written.size(), program.size());
  // The block must land exactly behind the program, with every byte of the program unchanged.
  EXPECT_TRUE(std::equal(program.begin(), program.end(), written.begin()));
  EXPECT_EQ(std::string(written.begin() + program.size(), written.begin() + program.size() + 4),
            "FBPR");
  TResourceFile file(new TDosStream(path, stOpenRead));
  EXPECT_EQ(TextIn(file, "StringTable", 27), "Error reading desktop file !");
}

TEST(ResourceFile, SwitchToCopiesTheObjects) {
  // Without packing, the superseded StringTable objects are copied along; with it they are
  // dropped. Both results must read the same.
  for (bool pack : {false, true}) {
    SCOPED_TRACE(pack);
    TResourceFile file(new TMemoryStream(MakeBlock()));
    auto* target = new TMemoryStream;
    target->Write("lead", 4);  // the resource goes where the new stream stands
    // SwitchTo hands the old stream to the caller, which is why it is deleted here; TARGET now
    // belongs to FILE.
    delete file.SwitchTo(target, pack);
    // Until this Flush the target has objects but no index that matches them.
    file.Flush();
    TMemoryStream copy(target->Bytes());
    copy.Seek(4);
    TResourceFile reread(new TMemoryStream(target->Bytes()));
    EXPECT_EQ(reread.Count(), 0);  // "lead" is not a block: nothing found at 0
    // Stored positions count from the block's start, so the block still reads well once the four
    // lead bytes are gone.
    TBytes block(target->Bytes().begin() + 4, target->Bytes().end());
    TResourceFile moved(new TMemoryStream(block));
    ExpectTheBlock(moved);
  }
}

// Each damage applied to a good block (or program file); opening and getting every key must
// end with a stream error.
TEST(ResourceFile, DamagedResourcesAreStreamErrors) {
  const TBytes block = MakeBlock();
  const uint32_t indexPos = block[8] | block[9] << 8 | block[10] << 16 | block[11] << 24;
  // The vector comes in by value, so each case damages its own copy and BLOCK stays good for the
  // next.
  auto patch32 = [](TBytes b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return b;
  };
  auto cut = [&](std::size_t size) { return TBytes(block.begin(), block.begin() + size); };
  auto behind = [&](TBytes front) {
    front.insert(front.end(), block.begin(), block.end());
    return front;
  };
  const TBytes program = ReadBytes("/proc/self/exe");
  // The first item of the index: count, limit, delta, then its position.
  const std::size_t firstPos = indexPos + 6;
  // FirstPos skips three 16-bit numbers, hence the 6. It points at the first entry's position, and
  // its size follows 4 bytes later.
  struct {
    const char* Name;
    TBytes Bytes;
  } const cases[] = {
      {"only F", cut(1)},
      {"signature only", cut(4)},
      {"header cut short", cut(11)},
      {"index cut short", cut(indexPos + 8)},
      {"last byte missing", cut(block.size() - 1)},
      {"huge length", patch32(block, 4, 0xFFFFFFFF)},
      {"length too small", patch32(block, 4, 2)},
      {"index position past the block", patch32(block, 8, static_cast<uint32_t>(block.size()))},
      {"index position inside the header", patch32(block, 8, 4)},
      {"index position huge", patch32(block, 8, 0xFFFFFFF0)},
      {"index position on an object", patch32(block, 8, 12)},
      {"entry position past the index", patch32(block, firstPos, indexPos + 1)},
      {"entry position negative", patch32(block, firstPos, 0x80000000)},
      {"entry size huge", patch32(block, firstPos + 4, 0x7FFFFFFF)},
      {"unregistered type number",
       [&] {
         TBytes b = block;
         const uint32_t hints = b[firstPos] | b[firstPos + 1] << 8;  // where "Hints" starts
         // An object starts with its 16-bit type number. Both bytes are overwritten, so the index
         // still loads and the error has to come from Get.
         b[hints] = 0x77;
         b[hints + 1] = 0x77;
         return b;
       }()},
      {"foreign block with a huge length", behind(ForeignBlock("OV", 0xFFFFFFF0))},
      {"foreign block cut short", behind({'F', 'B', 'O'})},
      {"program image cut short", TBytes(program.begin(), program.begin() + program.size() / 2)},
      {"program image with a bad header",
       [&] {
         // The good block still follows the program, so the damaged program header alone must
         // cause the error.
         TBytes b = behind(program);
         b[4] = 9;  // neither 32 nor 64 bits
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TResourceFile file(new TMemoryStream(c.Bytes));
    // A bad entry or object shows only when it is fetched, so opening is not enough. The fixed
    // keys come first, then whatever keys the damaged index lists.
    for (const char* key : {"Hints", "StringTable", "Words"}) {
      delete file.Get(key);
    }
    for (int i = 0; i < file.Count(); ++i) {
      delete file.Get(file.KeyAt(i));
    }
    EXPECT_NE(file.Stream->Status, stOk);
  }
}

TEST(ResourceFile, NothingBehindTheProgramIsAnEmptyUsableResource) {
  const TBytes program = ReadBytes("/proc/self/exe");
  // Three ways to find nothing: no bytes at all, a program whose image ends exactly at the file's
  // end, and data that starts with neither a program nor a block. None of them is an error.
  for (const TBytes& bytes : {TBytes{}, program, TBytes{'#', '!', 'x'}}) {
    TResourceFile file(new TMemoryStream(bytes));
    EXPECT_EQ(file.Stream->Status, stOk);
    EXPECT_EQ(file.Count(), 0);
    EXPECT_EQ(file.Get("StringTable"), nullptr);
  }
  // With a null stream, Get and Put must return before they touch it, and destruction must work
  // too.
  TResourceFile none(nullptr);
  EXPECT_EQ(none.Get("StringTable"), nullptr);
  none.Put(nullptr, "x");
}

}  // namespace
