/*
 * Keeps the view tree, its geometry and its hit testing. Parents own their subviews through shared
 * pointers, while superview_ and a recognizer's view_ are plain back pointers that must be cleared
 * when either side goes. A geometry change is reported to the animator before it is stored and to
 * the display afterwards, and a new size also resizes the subviews and asks for layout.
 * Coordinates convert step by step through the root of the tree.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <optional>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace plat {

View::~View() {
  if (animations_) animator::gone(*this);
  // Passes no view, since the observer must not be handed one that is being destroyed.
  if (superview_ || !subviews_.empty()) setNeedsDisplay();
  // Subviews and recognizers may have other owners and outlive this view, so their back pointers
  // are cleared.
  for (auto& v : subviews_) v->superview_ = nullptr;
  for (auto& g : gestures_) g->view_ = nullptr;
}

void View::setFrame(Rect frame) {
  if (frame == frame_) return;
  Size old = frame_.size;
  // The animator gets the old and the new value, so this call has to come before frame_ is
  // overwritten.
  if (animator::engaged) animator::willChange(*this, AnimatedProperty::Frame, frame_, frame);
  frame_ = frame;
  setNeedsDisplay(this);
  // A mere move leaves the subviews alone, as their frames are relative to this view.
  if (frame.size != old) {
    needsLayout_ = true;
    resizeSubviews(old);
  }
}

void View::setBounds(Rect b) {
  setBoundsOrigin(b.origin);
  // The centre comes from the frame, so it stays put: frame (10, 10, 100, 40) with bounds of size
  // 60 by 20 has centre (60, 30) and becomes (30, 20, 60, 20).
  Point c = center();
  setFrame(Rect(c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height()));
}

// Each flexible part of a subview's mask takes an equal share of the change.
void View::resizeSubviews(Size oldSize) {
  struct Span {
    double origin, size;
  };
  // If the superview grows by 30 and a subview at 10 with size 50 has a flexible left margin and
  // width, each part takes 15: origin 25, size 65. The right margin keeps its length.
  auto share = [](double delta, double origin, double size, bool flexBefore, bool flexSize, bool flexAfter) {
    Span out{origin, size};
    int parts = int(flexBefore) + int(flexSize) + int(flexAfter);
    if (parts == 0) return out;
    double d = delta / parts;
    if (flexBefore) out.origin += d;
    if (flexSize) out.size += d;
    return out;
  };
  double dw = frame_.width() - oldSize.width, dh = frame_.height() - oldSize.height;
  // Iterates over a copy because setFrame is virtual and an override may change the subviews. Each
  // setFrame in turn resizes the next level down.
  for (auto& v : std::vector<std::shared_ptr<View>>(subviews_)) {
    unsigned m = v->autoresizing_;
    if (m == AutoresizeNone) continue;
    Rect f = v->frame_;
    Span h = share(dw, f.x(), f.width(), m & AutoresizeFlexibleLeftMargin, m & AutoresizeFlexibleWidth,
                   m & AutoresizeFlexibleRightMargin);
    Span vv = share(dh, f.y(), f.height(), m & AutoresizeFlexibleTopMargin, m & AutoresizeFlexibleHeight,
                    m & AutoresizeFlexibleBottomMargin);
    // Shrinking can push a size below zero, so it stops at zero.
    v->setFrame(Rect(h.origin, vv.origin, std::max(0.0, h.size), std::max(0.0, vv.size)));
  }
}

void View::sizeToFit() {
  Size s = sizeThatFits({frame_.width(), frame_.height()});
  setFrame(Rect(frame_.x(), frame_.y(), s.width, s.height));
}

void View::setCenter(Point c) {
  Point origin{c.x - frame_.width() / 2, c.y - frame_.height() / 2};
  if (origin == frame_.origin) return;
  if (animator::engaged)
    animator::willChange(*this, AnimatedProperty::Frame, frame_,
                         Rect(origin.x, origin.y, frame_.width(), frame_.height()));
  // Written directly rather than through setFrame: the size is unchanged, so no layout or resizing
  // follows, and overrides of setFrame do not see this move.
  frame_.origin = origin;
  setNeedsDisplay(this);
}

void View::addSubview(std::shared_ptr<View> v) { insertSubviewAt(std::move(v), subviews_.size()); }

void View::insertSubviewAt(std::shared_ptr<View> v, std::size_t index) {
  if (!v || v.get() == this) return;
  std::shared_ptr<View> keep = v;  // removing it from an old parent must not free it
  if (v->superview_) v->detach(false);
  v->superview_ = this;
  // Clamped after the detach, which may have shortened this same list. Adding the first of three
  // subviews again asks for index 3, finds two left and lands at 2, the front.
  index = std::min(index, subviews_.size());
  View* added = keep.get();
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
  setNeedsDisplay();
  // The controller hears of the move only once the view is in its new place.
  if (added->controller_) ViewController::viewMoved(*added->controller_, true);
}

// Inserts next to `sibling` (`after` false: below it). A view already here is
// only reordered: it stays in the tree, so no appearance calls.
void View::insertNextTo(std::shared_ptr<View> v, const View* sibling, bool after) {
  if (!v) return;
  // Lives until the function returns, so it covers both the detach and the insertion below.
  std::optional<ViewController::ManualAppearance> reorder;
  if (v->superview_ == this) {
    reorder.emplace();
    v->detach(false);
  }
  // Searched after the detach so that the index fits the shortened list. Moving A above C in A, B,
  // C leaves B, C, finds C at 1 and inserts at 2, giving B, C, A. With an unknown sibling the view
  // goes to the front for above, to the back for below.
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  std::size_t index = it == subviews_.end() ? (after ? subviews_.size() : 0)
                                            : static_cast<std::size_t>(it - subviews_.begin()) + (after ? 1 : 0);
  insertSubviewAt(std::move(v), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> v, const View* sibling) {
  insertNextTo(std::move(v), sibling, false);
}

void View::insertSubviewAbove(std::shared_ptr<View> v, const View* sibling) {
  insertNextTo(std::move(v), sibling, true);
}

void View::bringSubviewToFront(const View* v) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == v; });
  if (it == subviews_.end()) return;
  // Keeps the view alive while the list briefly holds no reference to it.
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(std::move(keep));
  setNeedsDisplay();
}

void View::sendSubviewToBack(const View* v) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == v; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), std::move(keep));
  setNeedsDisplay();
}

void View::removeFromSuperview() { detach(true); }

void View::detach(bool leavesTree) {
  View* parent = superview_;
  if (!parent) return;
  // The animator and the controller are told while superview_ still links the view to its old
  // tree.
  if (leavesTree && animator::engaged) animator::leftTree(*this);
  if (controller_) ViewController::viewMoved(*controller_, false);
  superview_ = nullptr;
  setNeedsDisplay();
  auto& list = parent->subviews_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& s) { return s.get() == this; });
  if (it != list.end()) {
    // If the parent was the last owner, this view is destroyed when keep goes out of scope, so no
    // member may be used after this block.
    auto keep = std::move(*it);  // released after the list no longer refers to it
    list.erase(it);
  }
}

Presentation View::presentation() const {
  Presentation p{frame_, boundsOrigin_, alpha_, transform_, background_, cornerRadius_};
  // Skipped when nothing animates, so the stored values are returned as they are.
  if (animations_) animator::present(*this, p);
  return p;
}

View* View::viewWithTag(int tag) {
  // Searches depth first, with the view itself before its subviews. Tags start at 0, so looking
  // for 0 finds the first view left untagged.
  if (tag_ == tag) return this;
  for (auto& v : subviews_)
    if (View* found = v->viewWithTag(tag)) return found;
  return nullptr;
}

Window* View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  // A tree whose root is not a window gives null.
  return dynamic_cast<Window*>(const_cast<View*>(v));
}

ViewController* View::enclosingViewController() const {
  for (const View* v = this; v; v = v->superview_)
    if (v->controller_) return v->controller_;
  return nullptr;
}

bool View::isDescendantOf(const View* other) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == other) return true;
  return false;
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the callbacks, so that a setNeedsLayout made during layout survives for the
    // next pass.
    needsLayout_ = false;
    if (controller_) controller_->viewWillLayoutSubviews();
    layoutSubviews();
    if (controller_) controller_->viewDidLayoutSubviews();
  }
  // Runs even when this view needed no layout, as a descendant may. Parents go first because
  // laying them out can resize the subviews and mark them in turn.
  for (auto& v : std::vector<std::shared_ptr<View>>(subviews_)) v->layoutIfNeeded();
}

namespace {
// A point in the superview's coordinates to this view's own, through its
// frame and its transform (scale about the centre, then translation).
Point toLocal(const View& v, Point p) {
  Rect f = v.frame();
  Transform t = v.transform();
  double cx = f.midX(), cy = f.midY();
  // Undoes toParent. With frame (10, 10, 100, 40), scaleX 2 and tx 5, the centre is 60 and x 85
  // gives (85 - 60 - 5) / 2 + 60 = 70, which is 60 from the left edge. A scale of 0 counts as 1 to
  // avoid dividing by zero.
  double x = (p.x - cx - t.tx) / (t.scaleX == 0 ? 1 : t.scaleX) + cx;
  double y = (p.y - cy - t.ty) / (t.scaleY == 0 ? 1 : t.scaleY) + cy;
  Rect b = v.bounds();
  return {x - f.x() + b.x(), y - f.y() + b.y()};
}
// Takes plain values instead of a view so that it serves both the stored geometry and the values
// an animation has reached.
Point toParent(Rect f, Transform t, Rect b, Point p) {
  double cx = f.midX(), cy = f.midY();
  double x = p.x - b.x() + f.x(), y = p.y - b.y() + f.y();
  return {(x - cx) * t.scaleX + cx + t.tx, (y - cy) * t.scaleY + cy + t.ty};
}
}  // namespace

Point View::convertPointToView(Point p, const View* target) const {
  // Up to the root (window coordinates), then down to the target.
  const View* v = this;
  // Stops below the root, whose own frame and transform are not applied. The result makes sense
  // for a target only if both views share that root.
  while (v->superview_) {
    p = toParent(v->frame(), v->transform(), v->bounds(), p);
    v = v->superview_;
  }
  if (!target) return p;
  return target->convertPointFromView(p, nullptr);
}

Point View::presentedPointInRoot(Point p) const {
  for (const View* v = this; v->superview_; v = v->superview_) {
    Presentation shown = v->presentation();
    p = toParent(shown.frame, shown.transform, shown.bounds(), p);
  }
  return p;
}

Point View::convertPointFromView(Point p, const View* source) const {
  if (source) p = source->convertPointToView(p, nullptr);
  // The parents are gathered on the way up and then walked in reverse, since each step down needs
  // a point in the coordinates of the view above.
  std::vector<const View*> chain;
  for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = toLocal(**it, p);
  return p;
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

View* View::hitTest(Point p) {
  if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
  // A point outside this view ends the search here, so a subview sticking out past the bounds gets
  // no hit there.
  if (!pointInside(p)) return nullptr;
  // Goes from last to first because later subviews lie in front; the first that reports a hit wins
  // over those behind it.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (View* hit = (*it)->hitTest(toLocal(**it, p))) return hit;
  }
  return this;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> g) {
  if (!g) return;
  // A recognizer belongs to one view at a time, so adding it here takes it from the old one.
  // Adding it to the same view again changes nothing.
  if (g->view_ && g->view_ != this) g->view_->removeGestureRecognizer(g.get());
  if (g->view_ == this) return;
  g->view_ = this;
  gestures_.push_back(std::move(g));
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
  std::erase_if(gestures_, [&](auto& x) {
    if (x.get() != g) return false;
    // Cleared so that the router skips this recognizer for the rest of a touch under way.
    x->view_ = nullptr;
    return true;
  });
}

void View::touchesBegan(const Touch& t) {
  // Climbs until an override handles the touch without calling the base; at the root it is
  // dropped.
  if (superview_) superview_->touchesBegan(t);
}
void View::touchesMoved(const Touch& t) {
  if (superview_) superview_->touchesMoved(t);
}
void View::touchesEnded(const Touch& t) {
  if (superview_) superview_->touchesEnded(t);
}
void View::touchesCancelled(const Touch& t) {
  if (superview_) superview_->touchesCancelled(t);
}

}  // namespace plat
