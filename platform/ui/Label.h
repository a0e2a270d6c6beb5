// A text label: one font size (the system font, regular or bold), one colour,
// alignment, and a line limit (0 = as many as fit). Labels take no touches.
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace plat {

class Label : public View {
 public:
  Label() { setUserInteractionEnabled(false); }
  explicit Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

  const std::string& text() const { return text_; }
  void setText(std::string t);
  double fontSize() const { return fontSize_; }
  bool isBold() const { return bold_; }
  void setFont(double size, bool bold = false) {
    assign(fontSize_, size);
    assign(bold_, bold);
  }
  Color textColor() const { return color_; }
  void setTextColor(Color c) { assign(color_, c); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { assign(alignment_, a); }
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n) { assign(lines_, n); }

  Size sizeThatFits(Size space) const override;
  const char* kind() const override { return "Label"; }

 private:
  std::string text_;
  double fontSize_ = 17;
  bool bold_ = false;
  Color color_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace plat
