// Splitting the help text into topics, and finding them by help context and title.
#include "app/help/help_topics.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"

namespace {

// Splits "10106 10107 Title" into its leading numbers and the rest; false when a number is out
// of range.
bool SplitHeading(std::string_view text, std::vector<uint16_t>& contexts, std::string& title) {
  // Each pass takes one word off the front, and the first word that isn't all digits starts the
  // title. "7 12 Second" gives contexts 7 and 12 and the title "Second". A title can therefore not
  // begin with a bare number: "7 3 steps" gives contexts 7 and 3 and the title "steps".
  for (;;) {
    while (!text.empty() && text.front() == ' ') {
      text.remove_prefix(1);
    }
    // Without a further space find gives npos, which min turns into the rest of the text.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // An empty word means the text is used up: "5" leaves the title empty, which Parse refuses.
    if (word.empty() ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      title = std::string(text);
      return true;
    }
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars itself fails on a number too big for unsigned; 70000 still fits there and is
    // caught by the second test.
    if (ec != std::errc() || value > 65535) {
      return false;
    }
    contexts.push_back(static_cast<uint16_t>(value));
    text.remove_prefix(end);
  }
}

// Only A to Z change, so the bytes of other UTF-8 characters stay whole and the order doesn't
// depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<THelpTopics> THelpTopics::Parse(const std::vector<std::string>& lines,
                                                std::string& error) {
  auto topics = std::unique_ptr<THelpTopics>(new THelpTopics());
  // Kept across all headings, so it finds a context repeated within one heading as well as in two.
  std::set<uint16_t> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    if (line.rfind("@ ", 0) == 0) {
      THelpTopic topic;
      if (!SplitHeading(std::string_view(line).substr(2), topic.Contexts, topic.Title)) {
        error = where + "a help context above 65535";
        return nullptr;
      }
      if (topic.Contexts.empty() || topic.Title.empty()) {
        error = where + "a heading needs help contexts and a title";
        return nullptr;
      }
      for (uint16_t context : topic.Contexts) {
        if (!seen.insert(context).second) {
          error = where + "help context " + std::to_string(context) + " has a topic already";
          return nullptr;
        }
      }
      topics->Topics.push_back(std::move(topic));
    } else if (!topics->Topics.empty()) {
      // From the first heading on, blank lines and lines starting with "#" are text too.
      topics->Topics.back().Lines.push_back(line);
    } else if (!line.empty() && line.front() != '#') {
      error = where + "text before the first heading";
      return nullptr;
    }
  }
  if (topics->Topics.empty()) {
    error = "no topic";
    return nullptr;
  }
  // Blank lines between paragraphs stay; only those before the next heading or the end go.
  for (THelpTopic& topic : topics->Topics) {
    while (!topic.Lines.empty() && topic.Lines.back().empty()) {
      topic.Lines.pop_back();
    }
  }
  return topics;
}

// The pointer leads into Topics and is valid only as long as this object.
const THelpTopic* THelpTopics::ForContext(uint16_t context) const {
  for (const THelpTopic& topic : Topics) {
    if (std::find(topic.Contexts.begin(), topic.Contexts.end(), context) != topic.Contexts.end()) {
      return &topic;
    }
  }
  return nullptr;
}

std::vector<const THelpTopic*> THelpTopics::Index() const {
  std::vector<const THelpTopic*> index;
  for (const THelpTopic& topic : Topics) {
    index.push_back(&topic);
  }
  // Titles that differ only in case keep the order of the text.
  std::stable_sort(index.begin(), index.end(), [](const THelpTopic* a, const THelpTopic* b) {
    return Lower(a->Title) < Lower(b->Title);
  });
  return index;
}

std::vector<std::string> StoredHelpLines(TResourceFile& resource) {
  std::vector<std::string> lines;
  std::unique_ptr<TStringList> list(resource.GetAs<TStringList>("HelpText"));
  if (list == nullptr) {
    return lines;
  }
  // The keys count from 1. An int counter can pass 65535 and end the loop, where a uint16_t would
  // wrap to 0.
  for (int key = 1; key <= list->Count() && key <= 65535; ++key) {
    lines.push_back(list->Get(static_cast<uint16_t>(key)));
  }
  return lines;
}
