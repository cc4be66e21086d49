// Status definitions and items: ownership and the chained builders.
#include "framework/menus/status_def.h"

// Definitions and items are singly linked through Next: the deleting loops read Next before they
// free a node, and the chained builders link at the tail but return the head.
TStatusDef::~TStatusDef() {
  TStatusItem* p = Items;
  while (p != nullptr) {
    TStatusItem* next = p->Next;
    delete p;
    p = next;
  }
}

TStatusDef* TStatusDef::LastInChain() {
  TStatusDef* p = this;
  while (p->Next != nullptr) {
    p = p->Next;
  }
  return p;
}

void DisposeStatusDefs(TStatusDef* defs) {
  while (defs != nullptr) {
    TStatusDef* next = defs->Next;
    delete defs;
    defs = next;
  }
}

TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2) {
  // An item goes to the last definition, not to S1 itself, so in a table it belongs to the
  // definition written before it.
  TStatusDef* def = s1.LastInChain();
  if (def->Items == nullptr) {
    def->Items = &s2;
  } else {
    TStatusItem* p = def->Items;
    while (p->Next != nullptr) {
      p = p->Next;
    }
    p->Next = &s2;
  }
  return s1;
}

TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2) {
  s1.LastInChain()->Next = &s2;
  return s1;
}
