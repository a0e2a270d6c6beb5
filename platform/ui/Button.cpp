/*
 * Answers what a button shows in a given control state and where its image and title go. The
 * values for the current state feed the measuring, and the measured sizes feed the two rects,
 * which split one content rect between them. Nothing is cached, so a changed title, font or state
 * counts at the next call.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/ViewRenderer.h"

namespace plat {

namespace {
// Matches the exact state value first, then the normal one; null means neither is set. The result
// points into the map, so the callers copy the value at once.
template <typename M>
auto lookup(const M& m, unsigned state) -> const typename M::mapped_type* {
  auto it = m.find(state);
  if (it == m.end()) it = m.find(ControlNormal);
  return it == m.end() ? nullptr : &it->second;
}
}  // namespace

std::string Button::titleForState(unsigned state) const {
  auto* t = lookup(titles_, state);
  return t ? *t : std::string();
}

Color Button::titleColorForState(unsigned state) const {
  auto* c = lookup(colors_, state);
  return c ? *c : Color::white();
}

ImagePtr Button::imageForState(unsigned state) const {
  auto* i = lookup(images_, state);
  return i ? *i : nullptr;
}

Size Button::titleSize() const {
  std::string t = currentTitle();
  return t.empty() ? Size{} : measureText(t, fontSize_, bold_, 0, 1);
}

// The total must agree with the one in titleRectForContentRect, or the two parts drift apart. In a
// content rect 100 wide at x 0, an image 20 wide and a title 50 wide total 70: the image starts at
// 15, the title at 35.
Rect Button::imageRectForContentRect(Rect c) const {
  ImagePtr img = currentImage();
  if (!img) return Rect(c.midX(), c.midY(), 0, 0);
  Size is = img->size(), ts = titleSize();
  double w = std::min(is.width, c.width()), h = std::min(is.height, c.height());
  double total = std::min(c.width(), w + ts.width);
  return Rect(c.midX() - total / 2, c.midY() - h / 2, w, h);
}

Rect Button::titleRectForContentRect(Rect c) const {
  Size ts = titleSize();
  ImagePtr img = currentImage();
  double iw = img ? std::min(img->size().width, c.width()) : 0;
  // The image takes its width first and the title gets the rest: beside an image 20 wide in 100, a
  // title 200 wide is cut to 80.
  double w = std::min(ts.width, c.width() - iw);
  double total = iw + w;
  double h = std::min(ts.height, c.height());
  return Rect(c.midX() - total / 2 + iw, c.midY() - h / 2, std::max(0.0, w), h);
}

Size Button::sizeThatFits(Size) const {
  Size ts = titleSize();
  ImagePtr img = currentImage();
  Size is = img ? img->size() : Size{};
  return {ts.width + is.width, std::max(ts.height, is.height)};
}

}  // namespace plat
