// Feeds arbitrary bytes to TStream::Get with this layer's types and a small nested test type
// registered. Any input must end as an object or a stream error: no crash, no hang, no
// allocation larger than the input allows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/stream_registry.h"

namespace {

class TFuzzNode : public TStreamable {
 public:
  explicit TFuzzNode(TStream& s)
      : Label(s.ReadStr()), Text(s.StrRead()), Number(s.ReadI32()), Child(s.Get()) {}
  ~TFuzzNode() override {
    delete[] Text;
    delete Child;
  }
  void Store(TStream& s) const override {
    s.WriteStr(Label);
    s.StrWrite(Text);
    s.WriteI32(Number);
    s.Put(Child);
  }
  std::string Label;
  char* Text;
  int32_t Number;
  TStreamable* Child;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = RegisterObjects() && RegisterType<TFuzzNode>(30500, "TFuzzNode");
  (void)registered;
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  while (s.Status == stOk && s.Remaining() > 0) {
    TStreamable* object = s.Get();
    if (object != nullptr) {
      // What was read must store again.
      TMemoryStream out;
      out.Put(object);
      delete object;
    }
  }
  return 0;
}
