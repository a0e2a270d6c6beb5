// The pull-to-refresh header: a view placed above the content of a scroll
// surface (a native scroll view or a web view's page). Pulling the content
// down past the header's height and letting go starts refreshing: the header
// stays open above the content and its refreshing action runs; the owner ends
// it with endRefreshing(). Subclasses customise it through prepare(),
// placeSubviews() and setState().
//
// States are numbered as the pages' scripts and subclasses know them.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace plat {

class RefreshHeader;

// What a header needs of the surface it sits on. The surface calls
// RefreshHeader::surfaceChanged() after every change of its pull or its drag.
class RefreshSurface {
 public:
  virtual ~RefreshSurface() = default;
  // How far the content is pulled down past its top now (0 when it is not).
  virtual double refreshPullDistance() const = 0;
  // The user is dragging the content.
  virtual bool refreshIsDragging() const = 0;
  // Keeps `height` points open above the content while refreshing; 0 closes them.
  virtual void setRefreshHold(double height) = 0;
  // Places the header (a subview of the surface's view) for the pull and hold now.
  virtual void placeRefreshHeader(RefreshHeader& header) = 0;
};

class RefreshHeader : public View {
 public:
  enum class State { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };
  static constexpr double kDefaultHeight = 54;

  // The action runs (on the main thread) each time refreshing begins.
  explicit RefreshHeader(std::function<void()> refreshingAction = {});
  // A header of type T made with `args`, prepared for use.
  template <typename T, typename... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    auto header = std::make_shared<T>(std::forward<Args>(args)...);
    header->prepare();
    return header;
  }

  void setRefreshingAction(std::function<void()> action) { action_ = std::move(action); }
  State state() const { return state_; }
  // The state change: begins refreshing (hold and action) on entering
  // Refreshing, closes the hold on leaving it. Subclasses call the base first.
  virtual void setState(State state);
  bool isRefreshing() const { return state_ == State::Refreshing || state_ == State::WillRefresh; }
  void beginRefreshing();
  void endRefreshing();
  // Pulled distance over the header's height (0 when idle; above 1 past it).
  double pullingPercent() const { return pullingPercent_; }
  virtual void setPullingPercent(double percent) { pullingPercent_ = percent; }

  // Customisation points: prepare builds the views (the base sets the default
  // height and a flexible width); placeSubviews lays them out on each layout.
  virtual void prepare();
  virtual void placeSubviews() {}
  // Observation points: the base behaviour runs the state machine.
  virtual void scrollViewContentOffsetDidChange();
  virtual void scrollViewPanStateDidChange() { scrollViewContentOffsetDidChange(); }

  // The surface the header sits on (set by the surface; none when detached).
  RefreshSurface* surface() const { return surface_; }
  void setSurface(RefreshSurface* surface) { surface_ = surface; }
  // Called by the surface after its pull or drag changed.
  void surfaceChanged(bool dragStateChanged = false);

  void layoutSubviews() override { placeSubviews(); }
  const char* kind() const override { return "RefreshHeader"; }

 private:
  std::function<void()> action_;
  State state_ = State::Idle;
  double pullingPercent_ = 0;
  RefreshSurface* surface_ = nullptr;
};

using RefreshHeaderPtr = std::shared_ptr<RefreshHeader>;

}  // namespace plat
