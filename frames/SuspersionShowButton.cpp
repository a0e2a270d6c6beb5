/*
 * Draws one button whose look depends on its type and title. Setting a title stores the text and
 * widens the frame, and the two rect methods then divide the content area between image and title.
 * The highlight swaps the default background for a darker one.
 */
#include "frames/SuspersionShowButton.h"

#include <algorithm>

SuspersionShowButton::SuspersionShowButton() : plat::Button(plat::Rect(0, 0, kSize, kSize)) {
  setTitleColor(plat::Color::white());
  setTitleAlignment(plat::TextAlignment::Center);
  setBackgroundColor(plat::Color::clear());
}

void SuspersionShowButton::setTitle(std::string title) {
  title_ = title;
  plat::Button::setTitle(std::move(title));
  const plat::Rect f = frame();
  setFrame(plat::Rect(f.x(), f.y(), kTitledWidth, f.height()));
}

void SuspersionShowButton::setDefaultBackgroundColor(plat::Color c) {
  defaultBackground_ = c;
  setBackgroundColor(c);
}

plat::Color SuspersionShowButton::darkerColorForColor(plat::Color c) {
  return {std::max(0.0, c.r - 0.2), std::max(0.0, c.g - 0.2), std::max(0.0, c.b - 0.2), c.a};
}

void SuspersionShowButton::setHighlighted(bool h) {
  plat::Button::setHighlighted(h);
  // Without a default background the highlight leaves the colour alone.
  if (defaultBackground_) setBackgroundColor(h ? darkerColorForColor(*defaultBackground_) : *defaultBackground_);
}

plat::Rect SuspersionShowButton::imageRectForContentRect(plat::Rect content) const {
  const double w = content.width(), h = content.height();
  if (subuttonType_ == TitleOnly) return plat::Rect(0, 0, 0, 0);
  if (title_.empty()) return plat::Rect((w - 50) / 2, (h - 50) / 2, 50, 50);
  // In a 60 by 53 button the image lands at (10, 1.2): 80 percent of the height is 42.4, which
  // leaves 2.4 to halve.
  return plat::Rect((w - 40) / 2, (0.8 * h - 40) / 2, 40, 40);
}

plat::Rect SuspersionShowButton::titleRectForContentRect(plat::Rect content) const {
  const double w = content.width(), h = content.height();
  if (subuttonType_ == TitleOnly) return content;
  if (title_.empty()) return plat::Rect(0, 0, 0, 0);
  return plat::Rect(0, 0.8 * h + 1, w, h - 0.8 * h);
}
