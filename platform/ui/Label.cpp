/*
 * Marks the label for redrawing only when its text differs, and sizes it by measuring.
 */
#include "platform/ui/Label.h"

#include "platform/ui/ViewRenderer.h"

namespace plat {

void Label::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  setNeedsDisplay(this);
}

Size Label::sizeThatFits(Size space) const {
  if (text_.empty()) return {};
  // A one-line label ignores the offered width.
  return measureText(text_, fontSize_, bold_, lines_ == 1 ? 0 : space.width, lines_);
}

}  // namespace plat
