// The program's resource path on arbitrary bytes: the file is opened through OpenResourceStream
// (the XMS copy), read as a resource file with every program type registered, and every key it
// lists is got, and rebuilt as a dialog of the program's own kind. Damage must end as a stream
// error, never a crash or a hang.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "framework/objects/resource_file.h"
#include "support/keldor_types.h"
#include "support/program_resource.h"
#include "support/resource_dialog.h"

namespace {

// The one scratch file of this process, removed when the fuzzer ends.
char ScratchName[] = "/tmp/keldor-resource-fuzz-XXXXXX";

std::string ScratchFile() {
  const int fd = mkstemp(ScratchName);
  if (fd >= 0) {
    close(fd);
    atexit([] { unlink(ScratchName); });
  }
  return ScratchName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = RegisterKeldorTypes();
  static const std::string path = ScratchFile();
  (void)registered;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TResourceFile file(OpenResourceStream(path));
  for (int i = 0; i < file.Count(); ++i) {
    const std::string key = file.KeyAt(i);
    delete file.Get(key);
    delete TResourceDialog::Create<TResourceDialog>(file, key);
  }
  return 0;
}
