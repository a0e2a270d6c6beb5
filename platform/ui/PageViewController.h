// A paging controller: one child page at a time, swiped sideways. The pages
// next to the shown one are asked of the data source when a drag first needs
// them (none: the drag does not move past that edge), and lie `spacing` points
// beyond the page's edge. A drag released past half the width, or flicked, goes
// to the neighbour in a short animation; the delegate hears when a drag brings
// a neighbour in and when the move ends, completed or not. The pages lie below
// any other view that a subclass puts in the controller's view.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace plat {

class PageViewController : public ViewController {
 public:
  static constexpr double kSettleDuration = 0.25;
  enum class Direction { Forward, Reverse };

  explicit PageViewController(double spacing = 0) : spacing_(spacing) {}

  // Data source.
  std::function<ViewControllerPtr(PageViewController&, ViewController& page)> viewControllerBefore;
  std::function<ViewControllerPtr(PageViewController&, ViewController& page)> viewControllerAfter;
  // Delegate.
  std::function<void(PageViewController&, const ViewControllerPtr& pending)> willTransitionTo;
  std::function<void(PageViewController&, bool finished, const ViewControllerPtr& previous, bool completed)>
      didFinishAnimating;

  // Shows `page` (without the delegate's calls).
  void setViewController(ViewControllerPtr page, Direction direction, bool animated);
  const ViewControllerPtr& currentViewController() const { return current_; }
  double spacing() const { return spacing_; }
  bool isSettling() const { return settling_; }
  PanGestureRecognizer& panGestureRecognizer() { return *pan_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void handlePan(PanGestureRecognizer& pan);
  // The neighbour on the side the drag goes (dx < 0: after), asked once per drag.
  ViewControllerPtr neighbour(bool after);
  void place(double dx);
  void settle(bool completed);
  void addPage(const ViewControllerPtr& page);
  static void removePage(const ViewControllerPtr& page);

  double spacing_;
  ViewControllerPtr current_;
  ViewControllerPtr pending_;
  bool pendingAfter_ = true;
  bool askedBefore_ = false, askedAfter_ = false;
  ViewControllerPtr before_, after_;
  bool settling_ = false;
  double dx_ = 0;
  std::shared_ptr<PanGestureRecognizer> pan_;
};

}  // namespace plat
