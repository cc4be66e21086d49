// Opens a TResourceFile on arbitrary bytes and gets every key it lists (and a few it may not).
// Damaged blocks, indexes and objects must end as stream errors, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = RegisterObjects();
  (void)registered;
  TResourceFile file(new TMemoryStream(std::vector<uint8_t>(data, data + size)));
  for (int i = 0; i < file.Count(); ++i) {
    delete file.Get(file.KeyAt(i));
  }
  for (const char* key : {"StringTable", "Hints", "History"}) {
    delete file.Get(key);
  }
  return 0;
}
