/*
 * Keeps a stack of child controllers and shows the view of the top one under a bar. Push, pop and
 * replacement first edit the stack and then meet in transition(), which swaps the views, runs the
 * appearance calls and detaches what was removed. The stack may change before the view is loaded;
 * loadView() then puts the current top in place. Because the stack changes first, shown_ records
 * separately whose view is in place. Any running transition is finished before a new one starts.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/ViewAnimations.h"

namespace plat {

NavigationController::NavigationController(ViewControllerPtr root) {
  if (root) {
    addChildViewController(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
  }
}

double NavigationController::barHeight() const { return Screen::main().statusBarFrame().height() + kBarHeight; }

// With a 20-point status bar the bar is 64 high, so a 320 by 480 view leaves a content frame of
// 320 by 416 at y 64. A hidden bar gives the whole view.
Rect NavigationController::contentFrame() const {
  Rect b = const_cast<NavigationController*>(this)->view()->bounds();
  double top = barHidden_ ? 0 : barHeight();
  return Rect(0, top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::loadView() {
  auto v = View::make(Screen::main().bounds());
  v->setBackgroundColor(Color::white());
  // Set before contentFrame() is called below, because that asks for view() and needs this one to
  // be there.
  setView(v);
  bar_ = View::make(Rect(0, 0, v->bounds().width(), barHeight()));
  bar_->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
  bar_->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleBottomMargin);
  double statusBar = Screen::main().statusBarFrame().height();
  barTitle_ = View::make<Label>(Rect(60, statusBar, v->bounds().width() - 120, kBarHeight));
  barTitle_->setFont(17, true);
  barTitle_->setTextAlignment(TextAlignment::Center);
  barTitle_->setAutoresizingMask(AutoresizeFlexibleWidth);
  back_ = View::make<Button>(Rect(8, statusBar, 60, kBarHeight));
  back_->setTitle("Back");
  back_->setTitleColor(Color::rgb(0x007aff));
  back_->setTitleColor(Color::rgb(0x007aff, 0.3), ControlHighlighted);
  back_->setFont(17);
  back_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { popViewController(true); });
  auto line = View::make(Rect(0, bar_->bounds().height() - 0.5, v->bounds().width(), 0.5));
  line->setBackgroundColor(Color{0.7, 0.7, 0.7, 1});
  line->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleTopMargin);
  bar_->addSubview(barTitle_);
  bar_->addSubview(back_);
  bar_->addSubview(line);
  // Controllers pushed before loading have no view in place yet, so the top one is installed here
  // and recorded in shown_.
  if (ViewController* top = topViewController()) {
    ManualAppearance manual;
    ViewPtr tv = top->viewPtr();
    tv->setFrame(contentFrame());
    tv->setAutoresizingMask(AutoresizeFill);
    v->addSubview(tv);
    shown_ = top;
  }
  // Added after the page so that the bar lies over it.
  v->addSubview(bar_);
  bar_->setHidden(barHidden_);
  updateBar();
}

View* NavigationController::navigationBar() {
  // The bar exists only after loadView(), so asking for the view first makes sure the returned
  // pointer is set.
  view();
  return bar_.get();
}
Label* NavigationController::navigationBarTitleLabel() {
  view();
  return barTitle_.get();
}
Button* NavigationController::backButton() {
  view();
  return back_.get();
}

void NavigationController::updateBar() {
  // Before loading there is no bar to update; loadView() calls this again at its end.
  if (!bar_) return;
  ViewController* top = topViewController();
  barTitle_->setText(top ? top->title() : std::string());
  back_->setHidden(stack_.size() < 2);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  // Before loading only the flag is kept, and loadView() applies it. Afterwards the shown page is
  // resized at once to take or give up the bar's space.
  if (!isViewLoaded()) return;
  bar_->setHidden(hidden);
  if (shown_ && shown_->isViewLoaded()) shown_->view()->setFrame(contentFrame());
}

std::vector<ViewControllerPtr> NavigationController::appearanceChildren() const {
  // Follows shown_, not the top of the stack. While a popped controller is still shown but already
  // off the stack, the result is empty.
  if (!shown_) return {};
  for (auto& c : stack_)
    if (c.get() == shown_) return {c};
  return {};
}

void NavigationController::transition(ViewControllerPtr to, std::vector<ViewControllerPtr> removed, bool animated) {
  finishPendingTransition();
  // The removed controllers are told first, but stay children until the transition ends.
  for (auto& r : removed) r->willMoveToParentViewController(nullptr);
  updateBar();
  // With no view there is nothing to swap, so only the parent links are cut.
  if (!isViewLoaded()) {
    for (auto& r : removed) r->removeFromParentViewController();
    return;
  }
  // Searched among the children because a popped controller has already left stack_.
  ViewControllerPtr from;
  for (auto& c : childViewControllers())
    if (c.get() == shown_) from = c;
  // Happens when only controllers below the top change, as when going from A, B, C to A, C: B is
  // detached and C stays in place without appearance calls.
  if (from == to) {
    for (auto& r : removed) r->removeFromParentViewController();
    return;
  }
  bool visible = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  // A push slides the new page in over the old one; a pop slides the old one
  // out to the right, uncovering the page below.
  const bool slides = animated && visible && from && to && from->isViewLoaded();
  // Leaving the stack is what makes it a pop, so setViewControllers() also slides this way when it
  // drops the shown controller.
  const bool pops = slides && std::find(removed.begin(), removed.end(), from) != removed.end();
  if (to) {
    ManualAppearance manual;
    ViewPtr tv = to->viewPtr();
    tv->setFrame(contentFrame());
    tv->setAutoresizingMask(AutoresizeFill);
    // A pop puts the new page under the old one, which uncovers it; otherwise it goes just under
    // the bar, over the old page.
    view()->insertSubviewBelow(tv, pops ? from->view() : bar_.get());
  }
  shown_ = to.get();
  if (visible) {
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  // The transform to give back to the old view once it is off screen; without this a page slid out
  // would come back displaced when shown again.
  Transform fromRest = from ? from->view()->transform() : Transform();
  if (slides && pops)
    fromRest = slideOutTo(*from->view(), SlideEdge::Right, kTransitionDuration);
  else if (slides)
    slideInFrom(*to->view(), SlideEdge::Right, kTransitionDuration);
  // The shared pointer keeps this controller alive until the completion has run.
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  runTransition(animated && visible,
                [self, from, to, removed, visible, fromRest] {
                  if (from && from.get() != self->shown_) {
                    ManualAppearance manual;
                    from->view()->removeFromSuperview();
                    performWithoutAnimation([&] { from->view()->setTransform(fromRest); });
                  }
                  if (visible) {
                    if (from) from->endAppearanceTransition();
                    if (to) to->endAppearanceTransition();
                  }
                  for (auto& r : removed)
                    if (r->parentViewController() == self.get()) r->removeFromParentViewController();
                },
                {});
}

void NavigationController::pushViewController(ViewControllerPtr vc, bool animated) {
  // A null controller, or one already in the stack, is ignored, so a controller is never pushed
  // twice.
  if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
  finishPendingTransition();
  addChildViewController(vc);
  stack_.push_back(vc);
  vc->didMoveToParentViewController(this);
  transition(vc, {}, animated);
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  // Goes to the second from the top: in A, B, C the target is B, and the one removed controller,
  // C, is returned.
  auto popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewController* vc, bool animated) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& c) { return c.get() == vc; });
  // An unknown target, or one already on top, changes nothing.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  finishPendingTransition();
  // Kept in stack order, so popping A, B, C, D to B returns C, D.
  std::vector<ViewControllerPtr> removed(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  transition(stack_.back(), removed, animated);
  return removed;
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> list, bool animated) {
  finishPendingTransition();
  std::vector<ViewControllerPtr> removed;
  // Going from A, B, C to A, D removes B and C, attaches D and leaves A's parent link as it is.
  for (auto& c : stack_)
    if (std::find(list.begin(), list.end(), c) == list.end()) removed.push_back(c);
  for (auto& c : list)
    if (c->parentViewController() != this) {
      addChildViewController(c);
      c->didMoveToParentViewController(this);
    }
  stack_ = std::move(list);
  transition(stack_.empty() ? nullptr : stack_.back(), removed, animated);
}

}  // namespace plat
