// The load-more footer: a bar below the last row of a scroll view's content
// that shows one text per state and starts its action when a push of the
// content upwards comes to rest with the footer wholly in view (not while the
// scroll view's refresh header refreshes), or when it is tapped. Starting moves it
// to Refreshing; the owner ends it with endRefreshing() (back to Idle, from any
// state) or endRefreshingWithNoMoreData() (no more pages: scrolls and taps no
// longer start it until it is back to Idle).
//
// States are numbered as those of the refresh header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace plat {

class RefreshFooter : public View {
 public:
  enum class State { Idle = 1, Refreshing = 3, NoMoreData = 5 };
  static constexpr double kDefaultHeight = 44;

  // The action runs (on the main thread) each time refreshing begins.
  explicit RefreshFooter(std::function<void()> refreshingAction = {});

  void setRefreshingAction(std::function<void()> action) { action_ = std::move(action); }
  State state() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }
  // Idle to Refreshing: shows the refreshing text and runs the action.
  void beginRefreshing();
  // Back to Idle, from Refreshing or from NoMoreData.
  void endRefreshing();
  void endRefreshingWithNoMoreData();

  // The text shown in a state (the defaults are the system's own texts).
  void setTitle(const std::string& title, State state);
  const std::string& title(State state) const;
  // The label that shows the state's text (font and colour are the owner's).
  Label& stateLabel() const { return *label_; }

  // Called by the scroll view when a push of the content toward its end has
  // come to rest.
  void scrollViewDidEndScrolling();
  // Whether the footer lies wholly inside its scroll view's visible region.
  bool isWhollyVisible() const;

  const char* kind() const override { return "RefreshFooter"; }

 private:
  void setState(State state);
  std::function<void()> action_;
  State state_ = State::Idle;
  std::string idleTitle_ = "点击或者上拉刷新", refreshingTitle_ = "加载中 ...", noMoreTitle_ = "没有更多";
  std::shared_ptr<Label> label_;
};

using RefreshFooterPtr = std::shared_ptr<RefreshFooter>;

}  // namespace plat
