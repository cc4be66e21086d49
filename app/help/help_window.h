// THelpWindow, the F1 help: a framework window with scroll bars that shows one help topic
// (help_topics.h) or a list of topics (the contents in text order, the index by title), whose
// Enter or double click opens the highlighted topic in the same window. Alt-F1 goes back to the
// topic or list shown before, Shift-F1 shows the index, F1 the help on the help window itself,
// Esc or Alt-F3 closes it. keldor_app.cpp runs it modally, so it works over dialogs as well.
#pragma once

#include <string>
#include <vector>

#include "app/help/help_topics.h"
#include "framework/views/scroller.h"
#include "framework/views/window.h"

// What the window shows: a topic, or a list of topics with one highlighted.
struct THelpPage {
  const THelpTopic* Topic = nullptr;
  std::string ListTitle;
  std::vector<const THelpTopic*> List;
  int Selected = 0;
};

class THelpViewer : public TScroller {
 public:
  THelpViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

  void Draw() override;
  void HandleEvent(TEvent& event) override;

  // Shows PAGE from its top (a list: with its highlighted topic in view).
  void Show(const THelpPage& page);

  THelpPage Page;

 private:
  void Select(int index);
  std::vector<std::string> Lines;
};

class THelpWindow : public TWindow {
 public:
  // TOPICS must outlive the window.
  THelpWindow(const TRect& bounds, const THelpTopics& topics);

  void HandleEvent(TEvent& event) override;
  std::string GetTitle(int maxSize) override;

  void ShowTopic(const THelpTopic* topic);
  void ShowContents();
  void ShowIndex();
  // Back to the page shown before the current one; false when there is none.
  bool Back();

  const THelpTopic* CurrentTopic() const { return Viewer->Page.Topic; }

  THelpViewer* Viewer = nullptr;

 private:
  void Show(THelpPage page);
  const THelpTopics& Topics;
  std::vector<THelpPage> History;
};
