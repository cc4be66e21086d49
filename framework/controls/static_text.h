// TStaticText shows a fixed text laid out by text_layout.h (word wrap at the view's width, "\n"
// or "\r" for a new line, Ctrl-C at a line's start to centre it); TParamText is a static text whose
// text is a format filled with parameters (format.h). TLabel (label.h) builds on TStaticText.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/core/format.h"
#include "framework/views/view.h"

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view aText);
  explicit TStaticText(TStream& s);

  void Store(TStream& s) const override;

  void Draw() override;
  const TPalette& GetPalette() const override;
  // The text to show; TParamText formats its own.
  virtual std::string GetText() const;

  std::string Text;
};

class TParamText : public TStaticText {
 public:
  TParamText(const TRect& bounds, std::string_view aFormat);
  explicit TParamText(TStream& s);

  // Fills the format ("%s", "%d", "%5d"...) with ARGS and redraws.
  void SetParams(std::initializer_list<TFormatArg> args);
  std::string GetText() const override;

 private:
  std::string Formatted;
  bool HasParams = false;
};
