/*
 * Turns drags, releases and wheel turns into changes of the bounds origin, which is the scroll
 * offset. They all go through setContentOffset, which tells the subclass, the owner and the
 * refresh header in that order. The insets bound the offset, and the header's hold and the
 * footer's height are folded into them, so code that needs the plain top inset subtracts hold_.
 * When a user's scroll rests, scrollDidEnd decides whether the footer hears of it.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace plat {

ScrollView::ScrollView() : ScrollView(Rect()) {}

ScrollView::ScrollView(Rect frame) : View(frame) {
  pan_ = GestureRecognizer::make<PanGestureRecognizer>(
      [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
  // Only a view that can scroll, or that has a header or footer to pull, takes
  // the drag from the views around it.
  pan_->shouldBegin = [this](GestureRecognizer&) {
    Point lo = minimumOffset(), hi = maximumOffset();
    return scrollEnabled_ && (hi.x > lo.x || hi.y > lo.y || header_ || footer_);
  };
  addGestureRecognizer(pan_);
  pinch_ = GestureRecognizer::make<PinchGestureRecognizer>(
      [this](GestureRecognizer& g) { handlePinch(static_cast<PinchGestureRecognizer&>(g)); });
  pinch_->shouldBegin = [this](GestureRecognizer&) {
    // With the default range of 1 to 1 a pinch never begins.
    return viewForZooming && viewForZooming(*this) && maxZoom_ > minZoom_;
  };
  addGestureRecognizer(pinch_);
}

void ScrollView::setScrollEnabled(bool e) {
  scrollEnabled_ = e;
  pan_->setEnabled(e);
}

Point ScrollView::minimumOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumOffset() const {
  Rect b = bounds();
  Point lo = minimumOffset();
  // Content 1000 high in a view of 400 with a bottom inset of 50 can scroll to 650. Content that
  // fits gives the minimum itself, so the range shrinks to one offset and clamp never gets a low
  // bound above its high one.
  return {std::max(lo.x, contentSize_.width + inset_.right - b.width()),
          std::max(lo.y, contentSize_.height + inset_.bottom - b.height())};
}

Point ScrollView::clamp(Point p) const {
  Point lo = minimumOffset(), hi = maximumOffset();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::setContentOffset(Point offset, bool) {
  Point old = contentOffset();
  setBoundsOrigin(offset);
  if (offset == old) return;
  // A callback may drop the last outside reference to this view; this one keeps it alive until the
  // method returns.
  auto keep = shared_from_this();
  contentOffsetDidChange();
  if (onScroll) onScroll(*this);
  if (header_) header_->surfaceChanged();
}

bool ScrollView::scrollByWheel(Point delta) {
  if (!scrollEnabled_ || dragging_) return false;
  const Point target = clamp({contentOffset().x + delta.x, contentOffset().y + delta.y});
  // Already at the edge: nothing has been changed yet, and false lets an outer view take the turn.
  if (target == contentOffset()) return false;
  // A pending fling would otherwise fire later and jump to its old target.
  deceleration_.invalidate();
  decelerating_ = false;
  wheelTowardEnd_ = delta.y > 0;
  wheeling_ = true;
  setContentOffset(target);
  // The timer holds the view weakly, so it neither keeps the view alive nor calls into one that is
  // gone.
  std::weak_ptr<View> weak = weak_from_this();
  wheelRest_ = Timer::scheduled(kWheelRestSeconds, false, [weak] {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->endWheelScroll();
  });
  return true;
}

void ScrollView::endWheelScroll() {
  // Both the pause timer and a reported finger lift can end a turn; the flag lets only the first
  // one through.
  if (!wheeling_) return;
  wheeling_ = false;
  wheelRest_.invalidate();
  auto keep = shared_from_this();
  if (paging_) {
    const Rect b = bounds();
    // Offset 250 with pages of 200 is 1.25 pages and settles at 200. A view without size keeps its
    // offset instead of dividing by zero.
    auto page = [](double off, double size) { return size > 0 ? std::round(off / size) * size : off; };
    setContentOffset(clamp({page(contentOffset().x, b.width()), page(contentOffset().y, b.height())}));
  }
  if (onDidEndDecelerating) onDidEndDecelerating(*this);
  scrollDidEnd(wheelTowardEnd_);
}

void ScrollView::setRefreshHeader(RefreshHeaderPtr header) {
  if (header_) {
    // The old header stops refreshing while it still has its surface, and is detached only then.
    header_->endRefreshing();
    header_->setSurface(nullptr);
    header_->removeFromSuperview();
  }
  header_ = std::move(header);
  if (!header_) return;
  header_->setSurface(this);
  addSubview(header_);
  placeRefreshHeader(*header_);
}

void ScrollView::setContentSize(Size s) {
  contentSize_ = s;
  placeRefreshFooter();
}

void ScrollView::setRefreshFooter(RefreshFooterPtr footer) {
  if (footer_) footer_->removeFromSuperview();
  // Takes back exactly the room added for the old footer, even if that footer's frame has changed
  // height since.
  inset_.bottom -= footerRoom_;
  footerRoom_ = 0;
  footer_ = std::move(footer);
  if (!footer_) return;
  footerRoom_ = footer_->frame().height();
  inset_.bottom += footerRoom_;
  addSubview(footer_);
  placeRefreshFooter();
}

void ScrollView::placeRefreshFooter() {
  if (footer_) footer_->setFrame(Rect(0, contentSize_.height, bounds().width(), footer_->frame().height()));
}

void ScrollView::scrollDidEnd(bool towardEnd) {
  // Only a push toward the end starts the footer: not a pull down (to refresh
  // or not), and not while the header refreshes.
  if (!footer_ || !towardEnd || (header_ && header_->isRefreshing())) return;
  // The footer may be replaced during its own call, so a local reference keeps it alive.
  auto keep = footer_;
  footer_->scrollViewDidEndScrolling();
}

// Measured from the resting top without the hold. With a plain inset of 20 and a hold of 60,
// inset_.top is 80; at offset -100 the pull is -20 + 100 = 80.
double ScrollView::refreshPullDistance() const { return std::max(0.0, -(inset_.top - hold_) - contentOffset().y); }

void ScrollView::setRefreshHold(double height) {
  // Applies only the difference, so repeated calls with the same height do not add up.
  inset_.top += height - hold_;
  hold_ = height;
  // During a drag the finger sets the offset; only the range changes.
  if (dragging_) return;
  if (height > 0)
    setContentOffset({contentOffset().x, -inset_.top});
  else if (contentOffset().y < minimumOffset().y)
    setContentOffset(clamp(contentOffset()));
}

void ScrollView::placeRefreshHeader(RefreshHeader& header) {
  const double h = header.frame().height();
  // The header's bottom edge meets the plain top inset: height 60 and inset 20 put it from -80 to
  // -20, just out of sight at the resting offset -20.
  header.setFrame(Rect(0, -h - (inset_.top - hold_), bounds().width(), h));
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
  Point t = pan.translationInView(this);
  switch (pan.state()) {
    case GestureState::Began:
      deceleration_.invalidate();
      decelerating_ = false;
      dragging_ = true;
      dragStart_ = contentOffset();
      if (onWillBeginDragging) onWillBeginDragging(*this);
      [[fallthrough]];
    case GestureState::Changed: {
      // Measured in this view: its own offset cancels out of the difference.
      Point target{dragStart_.x - t.x, dragStart_.y - t.y};
      Point lo = minimumOffset(), hi = maximumOffset();
      // An axis with no range keeps its present offset. The vertical one still follows the drag
      // when there is a header to pull.
      if (hi.x <= lo.x) target.x = contentOffset().x;
      if (hi.y <= lo.y && !header_) target.y = contentOffset().y;
      Point clamped = clamp(target);
      // A header lets the content follow the drag down past its top.
      if (header_ && target.y < lo.y) clamped.y = target.y;
      setContentOffset(clamped);
      break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
      // Cleared before the header is told of the release, so a hold it sets in that call moves the
      // content at once.
      dragging_ = false;
      if (header_) header_->surfaceChanged(true);
      Point v = pan.velocityInView(nullptr);
      Point target = contentOffset();
      if (paging_) {
        Rect b = bounds();
        auto page = [](double off, double size, double vel) {
          if (size <= 0) return off;
          double p = off / size;
          // A finger moving toward negative coordinates pushes the offset up, hence the ceiling.
          // At offset 130 with pages of 100, velocity -80 goes to 200 and 80 goes to 100; a slow
          // release takes the nearest page.
          return (vel < -50 ? std::ceil(p) : vel > 50 ? std::floor(p) : std::round(p)) * size;
        };
        target = clamp({page(target.x, b.width(), v.x), page(target.y, b.height(), v.y)});
      } else if (std::hypot(v.x, v.y) > 100) {
        // Projects the release 0.3 seconds ahead: a velocity of -500 adds 150 to the offset,
        // within the range.
        target = clamp({target.x - v.x * 0.3, target.y - v.y * 0.3});
      }
      bool decelerate = target != contentOffset();
      const bool towardEnd = t.y < 0;
      if (onDidEndDragging) onDidEndDragging(*this, decelerate);
      if (decelerate) {
        decelerating_ = true;
        // The offset stays put until the timer fires, then lands on the target in one step. The
        // end callbacks wait for that; without deceleration the footer is told right away.
        deceleration_ = Timer::scheduled(0.3, false, [this, target, towardEnd] {
          decelerating_ = false;
          setContentOffset(target);
          if (onDidEndDecelerating) onDidEndDecelerating(*this);
          scrollDidEnd(towardEnd);
        });
      } else {
        scrollDidEnd(towardEnd);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace plat
