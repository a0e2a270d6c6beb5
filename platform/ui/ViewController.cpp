/*
 * Keeps the controller tree, the appearance states and the presentations on top of the outermost
 * controllers. Children and a presented controller are owned through shared pointers, while the
 * way back up is a plain pointer that has to be cleared when the link ends. A presentation or
 * dismissal first finishes what is still pending, changes the window's views under
 * ManualAppearance, sends the begin calls itself and leaves the end calls to the block given to
 * runTransition. Outside such scopes viewMoved sends both halves at once.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {
// A depth and not a flag, so that scopes can nest: viewMoved stays quiet until the outermost one
// has ended.
int gManualDepth = 0;
}

ViewController::ManualAppearance::ManualAppearance() { ++gManualDepth; }
ViewController::ManualAppearance::~ManualAppearance() { --gManualDepth; }

ViewController::~ViewController() {
  // The view, the children and the presented controller may outlive this one, so their links back
  // are cut. The view is left alone if another controller has taken it since.
  if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
  for (auto& c : children_) c->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

View* ViewController::view() { return viewPtr().get(); }

ViewPtr ViewController::viewPtr() {
  if (!view_) {
    loadView();
    // A loadView override may leave no view, and this one then stands in. view_ is set before
    // viewDidLoad runs, so a call to view() from there does not load again.
    if (!view_) view_ = View::make(Screen::main().bounds());
    view_->setViewController(this);
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(ViewPtr v) {
  if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
  view_ = std::move(v);
  if (view_) view_->setViewController(this);
}

void ViewController::loadView() { setView(View::make(Screen::main().bounds())); }

// Children.

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  // Leaving the old parent comes first, so that the child does not stay in two children_ lists.
  if (child->parent_) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  ViewController* p = parent_;
  if (!p) return;
  // The parent's list may hold the last reference, and the callback below still needs the object.
  auto keep = shared_from_this();
  parent_ = nullptr;
  std::erase_if(p->children_, [&](auto& c) { return c.get() == this; });
  didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* n = dynamic_cast<NavigationController*>(p)) return n;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* t = dynamic_cast<TabBarController*>(p)) return t;
  return nullptr;
}

// Appearance.

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
  std::vector<std::shared_ptr<ViewController>> out;
  if (!view_) return out;
  for (auto& c : children_)
    if (c->view_ && c->view_->isDescendantOf(view_.get())) out.push_back(c);
  return out;
}

// A second begin in the same direction is ignored, but one in the opposite direction is taken even
// halfway: Appearing followed by begin(false) becomes Disappearing, and the later end call then
// reports viewDidDisappear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing && (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)) return;
  if (!appearing && (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared)) return;
  auto keep = weak_from_this().lock();
  if (appearing) view();
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  appearanceAnimated_ = animated;
  if (appearing)
    viewWillAppear(animated);
  else
    viewWillDisappear(animated);
  // The children are looked up after the will call, so views it added count too. forwarded_
  // remembers them, so that the end reaches the same children even if the tree has changed by
  // then.
  forwarded_.clear();
  for (auto& c : appearanceChildren()) {
    c->beginAppearanceTransition(appearing, animated);
    forwarded_.push_back(c);
  }
}

void ViewController::endAppearanceTransition() {
  auto keep = weak_from_this().lock();
  bool appearing = appearance_ == Appearance::Appearing;
  if (!appearing && appearance_ != Appearance::Disappearing) return;
  appearance_ = appearing ? Appearance::Appeared : Appearance::Disappeared;
  if (appearing)
    viewDidAppear(appearanceAnimated_);
  else
    viewDidDisappear(appearanceAnimated_);
  // Taken out before the loop, because a child's did call may begin a new transition here and fill
  // forwarded_ again.
  auto forwarded = std::move(forwarded_);
  forwarded_.clear();
  for (auto& w : forwarded)
    if (auto c = w.lock()) c->endAppearanceTransition();
}

// Sends begin and end together, unanimated. An entering child is passed over until its parent is
// appearing or shown, as the parent's own transition will reach it; on removal the view must still
// report its window, or nothing is sent.
void ViewController::viewMoved(ViewController& vc, bool added) {
  if (gManualDepth > 0 || !vc.view_) return;
  Window* w = vc.view_->window();
  bool shown = w && !w->isHidden();
  if (added) {
    bool parentShown = !vc.parent_ || vc.parent_->appearance_ == Appearance::Appeared ||
                       vc.parent_->appearance_ == Appearance::Appearing;
    if (shown && parentShown && vc.appearance_ == Appearance::Disappeared) {
      vc.beginAppearanceTransition(true, false);
      vc.endAppearanceTransition();
    }
  } else if (shown && vc.appearance_ == Appearance::Appeared) {
    vc.beginAppearanceTransition(false, false);
    vc.endAppearanceTransition();
  }
}

// Transitions.

void ViewController::runTransition(bool animated, std::function<void()> finish, Task completion) {
  auto done = [finish = std::move(finish), completion = std::move(completion), animated]() {
    finish();
    if (!completion) return;
    if (animated)
      completion();
    else
      dispatchMain(completion);
  };
  if (!animated) {
    done();
    return;
  }
  auto pending = std::make_shared<std::function<void()>>(std::move(done));
  pending_ = pending;
  std::weak_ptr<ViewController> weak = weak_from_this();
  dispatchAfter(kTransitionDuration, [weak, pending] {
    // Whichever comes first, this timer or finishPendingTransition, moves the block out and
    // empties it, so the end runs once and the other finds nothing.
    if (!*pending) return;
    auto run = std::move(*pending);
    *pending = nullptr;
    if (auto self = weak.lock(); self && self->pending_.lock() == pending) self->pending_.reset();
    run();
  });
}

void ViewController::finishPendingTransition() {
  auto pending = pending_.lock();
  pending_.reset();
  if (pending && *pending) {
    auto run = std::move(*pending);
    *pending = nullptr;
    run();
  }
}

ViewController* ViewController::outermost() {
  ViewController* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated, Task completion) {
  if (!vc) return;
  ViewController* host = outermost();
  // A dismissal in flight keeps presented_ set until its end runs; finishing it first lets a new
  // presentation follow straight on.
  host->finishPendingTransition();
  if (host->presented_) {
    log("present: the controller already presents one");
    return;
  }
  if (vc->presenting_ || vc->parent_ || vc.get() == host) {
    log("present: the controller is already shown elsewhere");
    return;
  }
  Window* w = host->view_ ? host->view_->window() : nullptr;
  if (!w) {
    log("present: the presenting controller is not in a window");
    return;
  }
  auto hostPtr = host->shared_from_this();
  host->presented_ = vc;
  vc->presenting_ = host;
  bool full = vc->coversPresenter();
  ViewPtr v = vc->viewPtr();
  v->setFrame(w->bounds());
  v->setAutoresizingMask(AutoresizeFill);
  {
    ManualAppearance manual;
    w->addSubview(v);
  }
  if (full) host->beginAppearanceTransition(false, animated);
  vc->beginAppearanceTransition(true, animated);
  // A full-screen page comes up from the bottom edge over the presenter (an
  // alert keeps its own place, whatever its style).
  const bool slides = full && animated && !dynamic_cast<AlertController*>(vc.get());
  if (slides) slideInFrom(*v, SlideEdge::Bottom, kTransitionDuration);
  host->runTransition(
      animated,
      [hostPtr, vc, full] {
        if (full) {
          ManualAppearance manual;
          hostPtr->view_->removeFromSuperview();
        }
        if (full) hostPtr->endAppearanceTransition();
        vc->endAppearanceTransition();
        if (full) attemptRotationToSupportedOrientation();
      },
      std::move(completion));
}

// With A presenting B and B presenting C, a call on B takes away C, and so does one on C, since
// what a controller presents is tried before what presents it.
void ViewController::dismissViewController(bool animated, Task completion) {
  ViewController* host = outermost();
  std::shared_ptr<ViewController> target;
  if (host->presented_)
    target = host->presented_;
  else if (host->presenting_)
    target = host->shared_from_this();
  if (!target) {
    if (completion) dispatchMain(std::move(completion));
    return;
  }
  ViewController* presenter = target->presenting_;
  auto presenterPtr = presenter->shared_from_this();
  presenter->finishPendingTransition();
  target->finishPendingTransition();
  if (target->presented_) target->dismissViewController(false);  // whatever lies above goes first
  if (presenter->presented_ != target) return;                   // gone meanwhile
  bool full = target->coversPresenter();
  Window* w = target->view_ ? target->view_->window() : nullptr;
  // A covered presenter's view is out of the window, so it goes back in below the target's before
  // the slide uncovers it.
  if (full && w) {
    ManualAppearance manual;
    ViewPtr pv = presenter->viewPtr();
    pv->setFrame(w->bounds());
    w->insertSubviewBelow(pv, target->view_.get());
    // The window may have turned while the presenter was off it.
    pv->layoutIfNeeded();
  }
  target->beginAppearanceTransition(false, animated);
  if (full) presenter->beginAppearanceTransition(true, animated);
  // ... and goes down past it again.
  Transform rest = target->view_ ? target->view_->transform() : Transform();
  if (full && animated && target->view_ && !dynamic_cast<AlertController*>(target.get()))
    rest = slideOutTo(*target->view_, SlideEdge::Bottom, kTransitionDuration);
  presenter->runTransition(
      animated,
      [presenterPtr, target, full, rest] {
        {
          ManualAppearance manual;
          // The transform is given back once the view is off the window, so that the view is at
          // rest for its next presentation.
          if (target->view_) {
            target->view_->removeFromSuperview();
            performWithoutAnimation([&] { target->view_->setTransform(rest); });
          }
        }
        if (presenterPtr->presented_ == target) presenterPtr->presented_.reset();
        target->presenting_ = nullptr;
        target->endAppearanceTransition();
        if (full) presenterPtr->endAppearanceTransition();
        if (full) attemptRotationToSupportedOrientation();
      },
      std::move(completion));
}

// Orientation and status bar.

namespace {
// Walks through all presentations but lets only covering ones decide: with a root, a full-screen
// page on it and an alert on that, the page is the answer.
ViewController* topmostOfKeyWindow() {
  Window* w = Window::keyWindow();
  ViewController* c = w ? w->rootViewController() : nullptr;
  // The topmost full-screen presentation decides.
  for (ViewController* p = c; p && p->presentedViewController(); p = p->presentedViewController())
    if (p->presentedViewController()->coversPresenter()) c = p->presentedViewController();
  return c;
}
}  // namespace

void ViewController::attemptRotationToSupportedOrientation() {
  ViewController* top = topmostOfKeyWindow();
  if (!top) return;
  unsigned mask = top->supportedInterfaceOrientations();
  Screen& screen = Screen::main();
  if (mask == 0) return;
  const Orientation held = screen.deviceOrientation();
  Orientation o = Orientation::Unknown;
  if (mask & maskOf(screen.orientation())) {
    // A controller that turns with the device goes back to the way the device
    // is held once it allows that again (a landscape-only screen has gone).
    if (!top->shouldAutorotate() || held == screen.orientation() || !(mask & maskOf(held))) return;
    o = held;
  } else {
    // Tries the controller's preference, then the way the device is held, then the fixed order
    // below. A controller that allows both landscapes and states no preference gets LandscapeRight
    // on a device held in portrait.
    o = top->preferredInterfaceOrientationForPresentation();
    if (o == Orientation::Unknown || !(mask & maskOf(o))) o = (mask & maskOf(held)) ? held : Orientation::Unknown;
    for (Orientation c : {Orientation::Portrait, Orientation::LandscapeRight, Orientation::LandscapeLeft,
                          Orientation::PortraitUpsideDown})
      if (o == Orientation::Unknown && (mask & maskOf(c))) o = c;
  }
  screen.setInterfaceOrientation(o);
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
  if (ViewController* top = topmostOfKeyWindow()) Screen::main().setStatusBarHidden(top->prefersStatusBarHidden());
}

}  // namespace plat
