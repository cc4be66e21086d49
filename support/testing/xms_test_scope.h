// The one guard for tests that touch the extended-memory driver's test setting: the driver stands
// in for a part of the system, so its setting and the XMS stream's lookup of it are process-wide
// by design. The scope starts from the normal driver, looked up afresh, and leaves it so.
#pragma once

#include "platform/xms_driver.h"
#include "support/xms_stream.h"

class TXmsTestScope {
 public:
  TXmsTestScope() { Reset(); }
  ~TXmsTestScope() { Reset(); }
  TXmsTestScope(const TXmsTestScope&) = delete;
  TXmsTestScope& operator=(const TXmsTestScope&) = delete;

 private:
  static void Reset() {
    SetXmsTestSetting({});
    TXmsStream::ForgetDriver();
  }
};
