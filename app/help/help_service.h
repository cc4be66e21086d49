// THelpService, the help as the application runs it (keldor_app.cpp): the topics are read from
// the resource's "HelpText" once, when help is first asked for; each request runs one help
// window (help_window.h) modally over whatever is on screen, and the last topic shown is kept
// for Help|Previous Topic. A damaged or missing help text is reported in an error box.
#pragma once

#include <cstdint>
#include <memory>

#include "app/help/help_topics.h"

class TGroup;
class TResourceFile;
class THelpWindow;

enum class THelpRequest { Context, Contents, Index, Previous };

class THelpService {
 public:
  // RESOURCE must outlive the service.
  explicit THelpService(TResourceFile& resource);
  ~THelpService();

  // Runs a help window in OWNER for REQUEST: the topic of CONTEXT (the contents when it has
  // none), the contents, the index, or the last topic shown. While one runs, further requests
  // go to that window (it turns F1 into the help on help).
  void Run(TGroup& owner, THelpRequest request, uint16_t context);

  // The window running now; null when none.
  THelpWindow* Running() const { return Window; }
  // The topics; null until the first request, or when the help text could not be read.
  const THelpTopics* Topics() const { return Loaded.get(); }

 private:
  bool Load();
  TResourceFile& Resource;
  std::unique_ptr<THelpTopics> Loaded;
  THelpWindow* Window = nullptr;
  const THelpTopic* Last = nullptr;
};
