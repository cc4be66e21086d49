// Reads standard input as the text lines both modes of siphonex work on. Input is taken in large
// blocks and searched for the few bytes that are not text, several bytes at a time; a line that
// lies within one block is handed out where it stands, without a copy. The line rules (which
// bytes end a line, the 255-byte cut) live in one function, RoleOf, so that the defaults reader
// and the capture see the very same lines. Ctrl-Z (1Ah) is an ordinary byte of a line: on this
// system it marks no end of a file, and a result line that holds one keeps it and all that
// follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace siphonex {

// A line keeps at most this many bytes; the rest up to its line end is skipped.
inline constexpr std::size_t kMaxLineLength = 255;

enum class TByteRole {
  Text,           // belongs to the line
  LineEnd,        // ends the line
  PartOfLineEnd,  // the LF of a CR LF pair: the CR already ended the line
};

// The line rules. CR LF, a lone CR and a lone LF each end one line (LF CR is two line ends).
// A lone LF ends a line because POSIX programs end their lines with LF alone and a text line
// cannot hold one. Every other byte, Ctrl-Z included, is text.
constexpr TByteRole RoleOf(unsigned char byte, bool after_carriage_return) {
  if (byte == '\n') {
    return after_carriage_return ? TByteRole::PartOfLineEnd : TByteRole::LineEnd;
  }
  if (byte == '\r') {
    return TByteRole::LineEnd;
  }
  return TByteRole::Text;
}

class TLineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 1024 * 1024;

  // With READ_AHEAD the input is read on a thread of its own, a few blocks ahead, so that the
  // next block is being read while this one is split and its lines handed on (where no thread
  // can be started it is read here all the same).
  explicit TLineReader(int descriptor, std::size_t block_size = kDefaultBlockSize,
                       bool read_ahead = false);
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  // Reads the next line into CurrentLine; false when the input has ended (end of file or a read
  // error). A last line without a line end is still delivered.
  bool ReadLine();

  // Valid until the next ReadLine.
  std::string_view CurrentLine() const { return {LineData, LineLength}; }

  // Hands each line to TAKE(std::string_view), the same lines ReadLine gives, until the input
  // ends; false as soon as TAKE says false. The lines that lie whole in a block are taken from
  // it in one pass, without a call each.
  template <typename TTake>
  bool ForEachLine(TTake&& take) {
    while (ReadLine()) {
      if (!take(CurrentLine()) || !TakeLinesInBlock(take)) {
        return false;
      }
    }
    return true;
  }

  // Called before a read that would have to wait for more input (nothing is in the pipe yet),
  // so that what was gathered can be handed on first.
  std::function<void()> BeforeWait;

  // A read error ended the input; errno of it in ReadError.
  bool Failed() const { return ReadError != 0; }
  int ReadError = 0;

 private:
  bool FillBlock();
  // The offset of the first byte at or after FROM in the block that is not text, or BlockEnd.
  std::size_t FindSpecial(std::size_t from) {
    while (from < BlockEnd) {
      if (!MaskValid || from < MaskBase || from - MaskBase >= 64) {
        MarkSpecial(from);
      }
      const std::uint64_t ahead = Mask >> (from - MaskBase);
      if (ahead != 0) {
        return from + static_cast<std::size_t>(__builtin_ctzll(ahead));
      }
      from = MaskBase + 64;
    }
    return BlockEnd;
  }
  // Marks the special bytes of the 64 (or up to BlockEnd) from FROM's multiple of 64.
  void MarkSpecial(std::size_t from);
  // Hands TAKE the lines of the block behind the last one taken that end in the block; false as
  // soon as TAKE says false. What is left of the block then (a line that runs on into the next
  // block) is ReadLine's. The state it works on is held in locals while it runs: the bytes TAKE
  // writes could be any of this reader's members as far as the compiler knows, so each would
  // otherwise be read again after every line.
  template <typename TTake>
  bool TakeLinesInBlock(TTake& take) {
    const unsigned char* const block = Block;
    const std::size_t end = BlockEnd;
    std::size_t start = BlockStart;
    bool after_carriage_return = AfterCarriageReturn;
    std::uint64_t mask = Mask;
    std::size_t base = MaskBase;
    bool valid = MaskValid;
    bool going = true;
    for (;;) {
      std::size_t stop = end;
      for (std::size_t from = start; from < end; from = base + 64) {
        if (!valid || from < base || from - base >= 64) {
          base = from - from % 64;
          mask = SpecialMask(block + base, end - base < 64 ? end - base : 64);
          valid = true;
        }
        const std::uint64_t ahead = mask >> (from - base);
        if (ahead != 0) {
          stop = from + static_cast<std::size_t>(__builtin_ctzll(ahead));
          break;
        }
      }
      if (stop == end) {
        break;
      }
      const unsigned char byte = block[stop];
      if (RoleOf(byte, after_carriage_return && stop == start) == TByteRole::PartOfLineEnd) {
        after_carriage_return = false;
        start = stop + 1;
        continue;
      }
      const std::size_t length = stop - start;
      const std::string_view line(reinterpret_cast<const char*>(block + start),
                                  length < kMaxLineLength ? length : kMaxLineLength);
      after_carriage_return = byte == '\r';
      start = stop + 1;
      if (!take(line)) {
        going = false;
        break;
      }
    }
    BlockStart = start;
    AfterCarriageReturn = after_carriage_return;
    Mask = mask;
    MaskBase = base;
    MaskValid = valid;
    return going;
  }
  // Bit I is set when byte I of the COUNT (at most 64) at P is not text.
  static std::uint64_t SpecialMask(const unsigned char* p, std::size_t count);
  // Adds the text COUNT bytes at FROM to the line being read, up to the cut.
  void AddText(const unsigned char* from, std::size_t count);

  class TReadAhead;

  int Descriptor;
  std::size_t BlockSize;
  // The block being split: this reader's own, or one of the read-ahead's.
  std::unique_ptr<unsigned char[]> OwnBlock;
  unsigned char* Block = nullptr;
  std::unique_ptr<TReadAhead> Ahead;
  std::size_t BlockStart = 0;
  std::size_t BlockEnd = 0;
  // The special bytes of the block's 64 bytes from MaskBase, one bit each.
  std::uint64_t Mask = 0;
  std::size_t MaskBase = 0;
  bool MaskValid = false;
  bool InputOver = false;
  bool AfterCarriageReturn = false;
  // A line that runs across two blocks is gathered here.
  char Line[kMaxLineLength];
  const char* LineData = Line;
  std::size_t LineLength = 0;
};

}  // namespace siphonex
