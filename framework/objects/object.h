// The roots of the framework's object model. TObject gives every framework object a virtual
// destructor, so collections and owners can dispose of items they hold only as TObject*.
// TStreamable (streamable.h) builds on it for objects with a stored form.
#pragma once

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
};

// Tag for a constructor that makes an empty object whose fields a load operation fills in
// afterwards. A type needs one when its load must call its own virtual operations (a C++
// constructor of a base would still dispatch to the base's versions).
enum StreamableInit { streamableInit };
