/*
 * Turns the pull of a scroll surface into refresh states. The surface reports changes through
 * surfaceChanged(), which runs the state machine and then has the surface place the header again.
 * Entering Refreshing opens the hold and runs the action; leaving it closes the hold.
 */
#include "platform/ui/RefreshHeader.h"

namespace plat {

RefreshHeader::RefreshHeader(std::function<void()> refreshingAction) : action_(std::move(refreshingAction)) {}

void RefreshHeader::prepare() {
  setFrame(Rect(frame().x(), frame().y(), frame().width(), kDefaultHeight));
  setAutoresizingMask(AutoresizeFlexibleWidth);
}

void RefreshHeader::setState(State state) {
  const State old = state_;
  if (old == state) return;
  state_ = state;
  if (state == State::Refreshing) {
    pullingPercent_ = 1;
    if (surface_) {
      surface_->setRefreshHold(frame().height());
      surface_->placeRefreshHeader(*this);
    }
    if (action_) {
      // Keeps the header alive if the action drops its last reference.
      auto keep = shared_from_this();
      action_();
    }
  } else if (old == State::Refreshing || old == State::WillRefresh) {
    pullingPercent_ = 0;
    if (surface_) {
      surface_->setRefreshHold(0);
      surface_->placeRefreshHeader(*this);
    }
  }
}

void RefreshHeader::beginRefreshing() { setState(State::Refreshing); }

void RefreshHeader::endRefreshing() {
  if (isRefreshing()) setState(State::Idle);
}

void RefreshHeader::scrollViewContentOffsetDidChange() {
  if (!surface_) return;
  if (isRefreshing()) return;
  const double height = frame().height();
  const double pull = surface_->refreshPullDistance();
  const double percent = height > 0 ? pull / height : 0;
  if (surface_->refreshIsDragging()) {
    setPullingPercent(percent);
    // With a height of 54, a drag to 60 arms the header and one back to 54 disarms it. Let go
    // while armed, the next report starts refreshing.
    if (state_ == State::Idle && pull > height)
      setState(State::Pulling);
    else if (state_ == State::Pulling && pull <= height)
      setState(State::Idle);
  } else if (state_ == State::Pulling) {
    beginRefreshing();
  } else if (percent < 1) {
    setPullingPercent(percent);
  }
}

void RefreshHeader::surfaceChanged(bool dragStateChanged) {
  if (!surface_) return;
  auto keep = shared_from_this();
  if (dragStateChanged)
    scrollViewPanStateDidChange();
  else
    scrollViewContentOffsetDidChange();
  // Checked again, because the state change or its action may have detached the header.
  if (surface_) surface_->placeRefreshHeader(*this);
}

}  // namespace plat
