// The one set of mouse settings of the process, shared by every driver (screen_driver.h).
#include "framework/terminal/screen_driver.h"

TMouseSettings& MouseSettings() {
  static TMouseSettings settings;
  return settings;
}
