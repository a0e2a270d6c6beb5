/*
 * Keeps a list of child controllers and puts the selected one's view under a bar of buttons. Taps,
 * setSelectedIndex, loadView and setViewControllers all lead to show, which swaps the views and
 * makes the appearance calls itself. selected_ is the wanted index and may be set before the view
 * is loaded; shown_ is the controller last put in place, and it lags behind until loading is done.
 */
#include "platform/ui/TabBarController.h"

namespace plat {

void TabBarController::loadView() {
  auto v = View::make(Screen::main().bounds());
  v->setBackgroundColor(Color::white());
  setView(v);
  double h = kBarHeight + Screen::main().safeAreaInsets().bottom;
  bar_ = View::make(Rect(0, v->bounds().height() - h, v->bounds().width(), h));
  bar_->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
  bar_->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleTopMargin);
  // The bar may have been hidden before it existed.
  bar_->setHidden(barHidden_);
  v->addSubview(bar_);
  rebuildBar();
  // Catches up with a selection made before loading, when show does nothing.
  if (selected_ < list_.size()) show(list_[selected_].get());
}

View* TabBarController::tabBar() {
  // Asks for the view first so that loadView has created the bar.
  view();
  return bar_.get();
}

void TabBarController::setTabBarHidden(bool hidden) {
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
}

ViewController* TabBarController::selectedViewController() const {
  return selected_ < list_.size() ? list_[selected_].get() : nullptr;
}

std::vector<ViewControllerPtr> TabBarController::appearanceChildren() const {
  for (auto& c : list_)
    if (c.get() == shown_) return {c};
  return {};
}

void TabBarController::rebuildBar() {
  if (!bar_) return;
  // Loops over a copy, because removing a button changes the bar's own list.
  for (auto& b : std::vector<ViewPtr>(bar_->subviews())) b->removeFromSuperview();
  if (list_.empty()) return;
  double w = bar_->bounds().width() / list_.size();
  for (std::size_t i = 0; i < list_.size(); ++i) {
    // A 320 point bar with four controllers gives buttons 80 wide. They leave the bottom safe area
    // of the bar empty.
    auto b = View::make<Button>(Rect(w * i, 0, w, kBarHeight));
    b->setTitle(list_[i]->title());
    b->setTitleColor(Color{0.55, 0.55, 0.55, 1});
    b->setTitleColor(Color::rgb(0x007aff), ControlSelected);
    b->setFont(11);
    b->setSelected(i == selected_);
    // setSelectedIndex finds the button to highlight by this tag.
    b->setTag(static_cast<int>(i));
    b->addTarget(ControlEvent::TouchUpInside, [this, i](Control&) {
      setSelectedIndex(i);
      if (didSelect && selectedViewController()) didSelect(*this, *selectedViewController());
    });
    bar_->addSubview(b);
  }
}

void TabBarController::show(ViewController* vc) {
  if (vc == shown_ || !isViewLoaded()) return;
  // Shared references keep both controllers alive through the callbacks below. A null vc leaves
  // `to` empty, which only takes the old view away.
  ViewControllerPtr from, to;
  for (auto& c : list_) {
    if (c.get() == shown_) from = c;
    if (c.get() == vc) to = c;
  }
  if (to) to->view();  // loaded before the calls begin
  // Children get these calls only while this controller is itself on screen or coming on.
  bool visible = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  if (visible) {
    if (from) from->beginAppearanceTransition(false, false);
    if (to) to->beginAppearanceTransition(true, false);
  }
  {
    ManualAppearance manual;
    if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
    if (to) {
      ViewPtr tv = to->viewPtr();
      tv->setFrame(view()->bounds());
      tv->setAutoresizingMask(AutoresizeFill);
      // Inserted below the bar so the bar stays visible and receives its taps.
      view()->insertSubviewBelow(tv, bar_.get());
    }
  }
  shown_ = vc;
  if (visible) {
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
  }
}

void TabBarController::setSelectedIndex(std::size_t index) {
  if (index >= list_.size()) return;
  selected_ = index;
  if (bar_)
    for (auto& b : bar_->subviews())
      if (auto* button = dynamic_cast<Button*>(b.get())) button->setSelected(button->tag() == static_cast<int>(index));
  show(list_[index].get());
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> list) {
  // Must come before list_ is replaced: show looks the old controller up there to remove its view
  // and end its appearance.
  if (isViewLoaded()) show(nullptr);
  for (auto& c : list_) {
    c->willMoveToParentViewController(nullptr);
    c->removeFromParentViewController();
  }
  list_ = std::move(list);
  for (auto& c : list_) {
    addChildViewController(c);
    c->didMoveToParentViewController(this);
  }
  // The index survives if it still fits; index 2 with two new controllers falls back to 0.
  if (selected_ >= list_.size()) selected_ = 0;
  rebuildBar();
  if (isViewLoaded() && selected_ < list_.size()) show(list_[selected_].get());
}

}  // namespace plat
