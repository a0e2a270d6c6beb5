/*
 * Runs the load-more bar as a small state machine. A tap, or a scroll that comes to rest with the
 * bar in view, moves it from Idle to Refreshing, which swaps the label's text and runs the owner's
 * action. It stays there until the owner ends it. State changes go through setState(), so the text
 * and the state move together.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/GestureRecognizer.h"

namespace plat {

RefreshFooter::RefreshFooter(std::function<void()> refreshingAction)
    : View(Rect(0, 0, 0, kDefaultHeight)), action_(std::move(refreshingAction)) {
  setAutoresizingMask(AutoresizeFlexibleWidth);
  label_ = View::make<Label>(Rect(0, 0, 0, kDefaultHeight));
  label_->setAutoresizingMask(AutoresizeFill);
  label_->setFont(14);
  label_->setTextColor(Color::black());
  label_->setTextAlignment(TextAlignment::Center);
  label_->setText(idleTitle_);
  addSubview(label_);
  addGestureRecognizer(GestureRecognizer::make<TapGestureRecognizer>([this](GestureRecognizer&) {
    if (state_ == State::Idle) beginRefreshing();
  }));
}

void RefreshFooter::setState(State state) {
  if (state_ == state) return;
  // Stored before the action runs, so an action that ends refreshing at once leaves Idle and its
  // text in place.
  state_ = state;
  label_->setText(title(state));
  if (state == State::Refreshing && action_) {
    // The action may drop the last reference to the footer (the page goes).
    auto keep = shared_from_this();
    // A copy is called, because the action may set another action on the footer while it is still
    // running.
    auto action = action_;
    action();
  }
}

void RefreshFooter::beginRefreshing() {
  if (state_ == State::Idle) setState(State::Refreshing);
}

void RefreshFooter::endRefreshing() { setState(State::Idle); }

void RefreshFooter::endRefreshingWithNoMoreData() { setState(State::NoMoreData); }

void RefreshFooter::setTitle(const std::string& text, State state) {
  (state == State::Idle ? idleTitle_ : state == State::Refreshing ? refreshingTitle_ : noMoreTitle_) = text;
  if (state == state_) label_->setText(text);
}

const std::string& RefreshFooter::title(State state) const {
  return state == State::Idle ? idleTitle_ : state == State::Refreshing ? refreshingTitle_ : noMoreTitle_;
}

bool RefreshFooter::isWhollyVisible() const {
  const View* scroll = superview();
  if (!scroll || isHidden()) return false;
  const Rect b = scroll->bounds(), f = frame();
  constexpr double slack = 0.5;  // rounding of offsets and content heights
  // A footer from 656 to 700 passes in bounds from 100 to 700; in bounds from 99 to 699 it fails,
  // as 700 > 699.5.
  return f.y() >= b.y() - slack && f.maxY() <= b.maxY() + slack;
}

void RefreshFooter::scrollViewDidEndScrolling() {
  if (state_ == State::Idle && isWhollyVisible()) beginRefreshing();
}

}  // namespace plat
