// A one-line text entry: text, placeholder, font size, colour. Typing comes from
// the backend (or a test) through setText.
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace plat {

class TextField : public View {
 public:
  using View::View;
  const std::string& text() const { return text_; }
  void setText(std::string t) { assign(text_, t); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { assign(placeholder_, p); }
  double fontSize() const { return fontSize_; }
  void setFontSize(double s) { assign(fontSize_, s); }
  Color textColor() const { return color_; }
  void setTextColor(Color c) { assign(color_, c); }
  const char* kind() const override { return "TextField"; }

 private:
  std::string text_, placeholder_;
  double fontSize_ = 14;
  Color color_ = Color::black();
};

}  // namespace plat
