#include "platform/ui/View.h"

#include <algorithm>

namespace plat {

View::~View() {
  for (auto& v : subviews_) v->superview_ = nullptr;
}

void View::setFrame(Rect frame) {
  if (frame.size != frame_.size) needsLayout_ = true;
  frame_ = frame;
}

void View::setCenter(Point c) {
  frame_.origin = {c.x - frame_.width() / 2, c.y - frame_.height() / 2};
}

void View::addSubview(std::shared_ptr<View> v) { insertSubviewAt(std::move(v), subviews_.size()); }

void View::insertSubviewAt(std::shared_ptr<View> v, std::size_t index) {
  if (!v || v.get() == this) return;
  std::shared_ptr<View> keep = v;  // removing it from an old parent must not free it
  if (v->superview_) v->removeFromSuperview();
  v->superview_ = this;
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
}

void View::insertSubviewBelow(std::shared_ptr<View> v, const View* sibling) {
  if (!v) return;
  std::shared_ptr<View> keep = v;
  if (keep->superview_ == this) keep->removeFromSuperview();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  insertSubviewAt(std::move(keep), it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> v, const View* sibling) {
  if (!v) return;
  std::shared_ptr<View> keep = v;
  if (keep->superview_ == this) keep->removeFromSuperview();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  insertSubviewAt(std::move(keep),
                  it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const View* v) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == v; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const View* v) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == v; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), std::move(keep));
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  superview_ = nullptr;
  auto& list = parent->subviews_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& s) { return s.get() == this; });
  if (it != list.end()) {
    auto keep = std::move(*it);  // released after the list no longer refers to it
    list.erase(it);
  }
}

View* View::viewWithTag(int tag) {
  if (tag_ == tag) return this;
  for (auto& v : subviews_)
    if (View* found = v->viewWithTag(tag)) return found;
  return nullptr;
}

bool View::isDescendantOf(const View* other) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == other) return true;
  return false;
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    needsLayout_ = false;
    layoutSubviews();
  }
  for (auto& v : std::vector<std::shared_ptr<View>>(subviews_)) v->layoutIfNeeded();
}

namespace {
// A point in the superview's coordinates to this view's own, through its
// frame and its transform (scale about the centre, then translation).
Point toLocal(const View& v, Point p) {
  Rect f = v.frame();
  Transform t = v.transform();
  double cx = f.midX(), cy = f.midY();
  double x = (p.x - cx - t.tx) / (t.scaleX == 0 ? 1 : t.scaleX) + cx;
  double y = (p.y - cy - t.ty) / (t.scaleY == 0 ? 1 : t.scaleY) + cy;
  return {x - f.x(), y - f.y()};
}
Point toParent(const View& v, Point p) {
  Rect f = v.frame();
  Transform t = v.transform();
  double cx = f.midX(), cy = f.midY();
  double x = p.x + f.x(), y = p.y + f.y();
  return {(x - cx) * t.scaleX + cx + t.tx, (y - cy) * t.scaleY + cy + t.ty};
}
}  // namespace

Point View::convertPointToView(Point p, const View* target) const {
  // Up to the root (window coordinates), then down to the target.
  const View* v = this;
  while (v->superview_) {
    p = toParent(*v, p);
    v = v->superview_;
  }
  if (!target) return p;
  return target->convertPointFromView(p, nullptr);
}

Point View::convertPointFromView(Point p, const View* source) const {
  if (source) p = source->convertPointToView(p, nullptr);
  std::vector<const View*> chain;
  for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = toLocal(**it, p);
  return p;
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

View* View::hitTest(Point p) {
  if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
  if (!pointInside(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (View* hit = (*it)->hitTest(toLocal(**it, p))) return hit;
  }
  return this;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> g) {
  if (g) gestures_.push_back(std::move(g));
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
  std::erase_if(gestures_, [&](auto& x) { return x.get() == g; });
}

}  // namespace plat
