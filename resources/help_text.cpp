// "HelpText": the F1 help, one string per line of doc/keldor.help (the text exists only there),
// under keys 1, 2, 3, ... in order; empty lines are stored as empty strings. The program splits
// it into topics (app/help_topics.h). A line longer than a counted string holds stops the build.
#include <memory>
#include <string_view>

#include "framework/objects/string_list.h"
#include "generated/kKeldorHelpText.inc"
#include "resources/keldor_resources.h"

TStreamable* MakeHelpText() {
  auto list = std::make_unique<TStrListMaker>();
  std::string_view text(kKeldorHelpText, kKeldorHelpTextSize);
  uint16_t key = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.size() > MaxCountedString || key == 0) {
      return nullptr;
    }
    list->Put(key++, line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return key > 1 ? list.release() : nullptr;
}
