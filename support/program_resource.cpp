// Opening the program's resource. The resource is only read, so nothing needs to be written back
// on any way out; its owner's end releases the XMS block and the file.
#include "support/program_resource.h"

#include <new>

#include "framework/objects/file_stream.h"
#include "platform/file_entry.h"
#include "platform/named_file.h"
#include "support/path_utils.h"
#include "support/xms_stream.h"

namespace {

constexpr std::size_t kFileBuffer = 1024;

}  // namespace

TStream* OpenResourceStream(const std::string& FileName) {
  auto* file = new (std::nothrow) TBufStream(FileName, stOpenRead, kFileBuffer);
  if (file == nullptr) {
    return nullptr;
  }
  const int64_t size = file->GetSize();
  TXmsStream* memory = TXmsStream::Create();
  if (memory != nullptr && memory->Status != stOk) {
    delete memory;
    memory = nullptr;
  }
  if (memory == nullptr) {
    file->Seek(0);
    return file;
  }
  memory->CopyFrom(*file, size);
  // A copy that stopped early would leave a cut resource that only looks whole.
  if (file->Status != stOk && memory->Status == stOk) {
    memory->Error(file->Status, file->ErrorInfo);
  }
  delete file;
  memory->Seek(0);
  return memory;
}

std::string ResourceFileName(std::string_view OwnPath) {
  const std::string candidate = PathWithoutExt(OwnPath) + ".res";
  // Somebody else's link in the program's directory does not stand in for its resource.
  return FileExists(candidate) && LinkMayBeFollowed(candidate) ? candidate : std::string(OwnPath);
}

std::unique_ptr<TResourceFile> OpenProgramResource(std::string_view OwnPath) {
  auto resource = std::make_unique<TResourceFile>(OpenResourceStream(ResourceFileName(OwnPath)));
  if (resource->Stream == nullptr || resource->Stream->Status != stOk) {
    return nullptr;
  }
  return resource;
}
