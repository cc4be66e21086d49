// Objects with a stored form. A streamable type writes itself with Store and is rebuilt by its
// load constructor T(TStream&), which reads exactly what Store wrote: each type writes its
// base's form first, then its own fields, and its load constructor reads them in that order by
// chaining onto the base's load constructor. TStream::Put and TStream::Get (stream.h) add the
// 16-bit type number in front; the type registry (stream_registry.h) maps numbers to types.
//
// A load constructor may meet a damaged stream at any point: it reads on (the stream delivers
// zeros once its status is not stOk) and leaves an object that can be destroyed safely.
// TStream::Get destroys such an object and returns null.
#pragma once

#include "framework/objects/object.h"

class TStream;

class TStreamable : public TObject {
 public:
  // Writes the stored form (without the type number).
  virtual void Store(TStream& S) const;
};
