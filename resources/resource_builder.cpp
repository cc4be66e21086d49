// resource_builder, the build-time tool that makes Keldor's resource: "write FILE" builds every
// stored object of keldor_resources.h with the framework's classes and writes them with the
// framework's streams into a new resource file (the block alone, as keldor.res); "append RES
// PROGRAM" puts that block behind the linked program. A failure leaves no half-written
// resource file and ends with exit code 1, so the build stops.
#include <cstdio>
#include <string>
#include <string_view>

#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "resources/keldor_resources.h"
#include "resources/resource_block.h"
#include "support/keldor_types.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "resource_builder: %s\n", message.c_str());
  return 1;
}

int WriteResource(const std::string& fileName) {
  if (!RegisterKeldorTypes()) {
    return Fail("the stream types could not be registered");
  }
  // Written beside the target and renamed into place, so the target is whole or absent.
  const std::string temporary = fileName + ".tmp";
  std::string failedKey;
  bool ok = false;
  {
    TResourceFile file(new TBufStream(temporary, stCreate, 4096));
    ok = file.Stream->Status == stOk && WriteKeldorResources(file, failedKey);
    file.Stream->Flush();
    ok = ok && file.Stream->Status == stOk;
  }
  if (!ok || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(failedKey.empty() ? "cannot write " + fileName
                                  : "cannot make or write \"" + failedKey + "\"");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 3) {
    return WriteResource(argv[2]);
  }
  if (mode == "append" && argc == 4) {
    std::string error;
    return AppendResourceBlock(argv[2], argv[3], error) ? 0 : Fail(error);
  }
  std::fprintf(stderr, "usage: resource_builder write FILE | append RESFILE PROGRAM\n");
  return 2;
}
