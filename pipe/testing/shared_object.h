// A shared memory object as keldor makes it, for the tests of siphonex mode 1: named
// "/keldor-<uid>-<SSSS>", filled with a known pattern so that every byte siphonex must not
// touch can be checked afterwards, and removed when the test ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace siphonex::testing {

class TTestSharedObject {
 public:
  // An object of the given size under a segment value that no other object uses.
  explicit TTestSharedObject(std::size_t size);
  ~TTestSharedObject();
  TTestSharedObject(const TTestSharedObject&) = delete;
  TTestSharedObject& operator=(const TTestSharedObject&) = delete;

  static std::string NameFor(std::uint16_t segment);
  static unsigned char PatternByte(std::size_t position) {
    return static_cast<unsigned char>(position * 37 + 11);
  }

  std::uint16_t Segment() const { return SegmentValue; }
  // "SSSS:OOOO" in upper-case digits.
  std::string AddressText(std::uint16_t offset) const;
  // The object's bytes as they are now.
  std::string Contents() const;
  void ChangeOwner(unsigned uid);

 private:
  std::uint16_t SegmentValue = 0;
  std::size_t Size;
  int Descriptor = -1;
};

}  // namespace siphonex::testing
