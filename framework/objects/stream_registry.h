// The type registry: which 16-bit number stands for which streamable type. TStream::Get reads a
// number and asks the registry for the builder of that number; TStream::Put asks it for the
// number of an object's exact (dynamic) C++ type, so a derived type that was not registered
// itself can never be written under its base's number by mistake.
//
// Rules, checked by RegisterType:
// - number 0 is the null object and cannot be registered; a builder is required;
// - registering the same number for the same type and name again is accepted and changes
//   nothing, so independent modules may each register what they use;
// - a number taken by another type, or a type already registered under another number, is
//   refused: RegisterType returns false and the registry stays as it was.
// RegisterStoredAs lets a second type be written under a registered number whose builder reads
// it back as the registered type (a string-list maker is read back as a string list).
//
// Layers register their types from one table each:
//   const TStreamRegistration kViewTypes[] = {
//       StreamRegistration<TView>(otView, "TView"), ...};
//   RegisterTypes(kViewTypes);
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <typeindex>
#include <typeinfo>

#include "framework/objects/streamable.h"

class TStream;

// Builds an object of a registered type from its stored form (its load constructor).
using TStreamBuilder = TStreamable* (*)(TStream& S);

template <class T>
TStreamable* BuildStreamable(TStream& S) {
  return new T(S);
}

// One registered type.
struct TStreamRec {
  uint16_t Number = 0;
  const char* Name = "";
  const std::type_info* Type = nullptr;
  TStreamBuilder Build = nullptr;
};

class TStreamRegistry {
 public:
  bool RegisterType(uint16_t Number, const char* Name, const std::type_info& Type,
                    TStreamBuilder Build);
  // TYPE is written under NUMBER, which must already be registered.
  bool RegisterStoredAs(const std::type_info& Type, uint16_t Number);
  // Null when the number (the type) is not registered.
  const TStreamRec* Find(uint16_t Number) const;
  const TStreamRec* FindType(const std::type_info& Type) const;

 private:
  std::map<uint16_t, TStreamRec> ByNumber;
  std::map<std::type_index, uint16_t> NumberOfType;
};

// The one registry that every stream uses.
TStreamRegistry& StreamRegistry();

// A row of a registration table.
struct TStreamRegistration {
  uint16_t Number;
  const char* Name;
  const std::type_info* Type;
  TStreamBuilder Build;
};

template <class T>
TStreamRegistration StreamRegistration(uint16_t Number, const char* Name) {
  return {Number, Name, &typeid(T), &BuildStreamable<T>};
}

template <class T>
bool RegisterType(uint16_t Number, const char* Name) {
  return StreamRegistry().RegisterType(Number, Name, typeid(T), &BuildStreamable<T>);
}

// Registers every row; true when all of them were accepted (a refused row does not stop the
// others).
bool RegisterTypes(std::span<const TStreamRegistration> Table);
