// The F1 help's topics, split out of the stored "HelpText" (resources/help_text.cpp, written from
// doc/keldor.help). A heading line "@ 10106 10107 Title" starts a topic for the help contexts it
// lists; the lines up to the next heading are its text, shown as written; lines starting with
// "#" before the first heading are comments. The help window (help_window.h) shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TResourceFile;

struct THelpTopic {
  std::vector<uint16_t> Contexts;
  std::string Title;
  std::vector<std::string> Lines;
};

class THelpTopics {
 public:
  // Null, with the line number and the reason in ERROR, for a heading without a context or a
  // title, a context given twice, text before the first heading, or no topic at all.
  static std::unique_ptr<THelpTopics> Parse(const std::vector<std::string>& lines,
                                            std::string& error);

  // The topic for CONTEXT; null when none lists it.
  const THelpTopic* ForContext(uint16_t context) const;
  // Every topic in the order of the text (the contents).
  const std::vector<THelpTopic>& Contents() const { return Topics; }
  // Every topic by title, ignoring case (the index).
  std::vector<const THelpTopic*> Index() const;

 private:
  std::vector<THelpTopic> Topics;
};

// The lines stored under "HelpText" in RESOURCE.
std::vector<std::string> StoredHelpLines(TResourceFile& resource);
