/*
 * Follows a sideways drag with the current page and its neighbours, then settles on one of them.
 * handlePan() fetches a neighbour through neighbour(), moves the pages with place(), and on
 * release chooses a target for settle(). When the settling animation ends, its completion makes
 * the chosen page current, removes the others and forgets the answers of the data source, so the
 * next drag asks afresh.
 */
#include "platform/ui/PageViewController.h"

#include <cmath>

#include "platform/ui/Animation.h"

namespace plat {

void PageViewController::viewDidLoad() {
  view()->setClipsToBounds(true);
  pan_ = GestureRecognizer::make<PanGestureRecognizer>(
      [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
  // Sideways drags only, and none while a move settles.
  pan_->shouldBegin = [this](GestureRecognizer& g) {
    if (settling_ || !current_) return false;
    Point t = static_cast<PanGestureRecognizer&>(g).translationInView(view());
    // A drag at exactly 45 degrees counts as sideways.
    return std::fabs(t.x) >= std::fabs(t.y);
  };
  view()->addGestureRecognizer(pan_);
  // A page set before loading was skipped by addPage(), so it is attached now.
  if (current_) addPage(current_);
}

void PageViewController::viewDidLayoutSubviews() {
  // While settling, the animation owns the frames; placing by dx_ would pull the pages back to
  // where the drag was released.
  if (!settling_) place(dx_);
}

void PageViewController::addPage(const ViewControllerPtr& page) {
  // May be called again for a page already in place: it then only resets the frame.
  if (!page || !isViewLoaded()) return;
  if (page->parentViewController() != this) addChildViewController(page);
  View* v = page->view();
  v->setFrame(view()->bounds());
  v->setAutoresizingMask(AutoresizeFill);
  if (v->superview() != view()) {
    // Pages lie at the back: what the controller's own view holds besides
    // them (a bar, its buttons) stays over every page and keeps its touches.
    view()->insertSubviewAt(page->viewPtr(), 0);
    page->didMoveToParentViewController(this);
  }
}

void PageViewController::removePage(const ViewControllerPtr& page) {
  if (!page) return;
  page->willMoveToParentViewController(nullptr);
  page->view()->removeFromSuperview();
  page->removeFromParentViewController();
}

void PageViewController::setViewController(ViewControllerPtr page, Direction, bool) {
  if (page == current_) return;
  if (current_) removePage(current_);
  // A neighbour that becomes the new current page is kept attached rather than removed and added
  // again.
  for (auto* n : {&before_, &after_, &pending_})
    if (*n && *n != page) removePage(*n);
  before_ = after_ = pending_ = nullptr;
  askedBefore_ = askedAfter_ = false;
  current_ = std::move(page);
  dx_ = 0;
  addPage(current_);
  if (isViewLoaded()) place(0);
}

ViewControllerPtr PageViewController::neighbour(bool after) {
  bool& asked = after ? askedAfter_ : askedBefore_;
  ViewControllerPtr& page = after ? after_ : before_;
  if (!asked) {
    // Set before asking, so that an answer of no page is remembered too and the source is not
    // asked on every move.
    asked = true;
    auto& source = after ? viewControllerAfter : viewControllerBefore;
    if (source) page = source(*this, *current_);
    if (page) {
      addPage(page);
      if (willTransitionTo) willTransitionTo(*this, page);
    }
  }
  return page;
}

void PageViewController::place(double dx) {
  if (!isViewLoaded()) return;
  const Rect b = view()->bounds();
  // With width 320 and spacing 20 the step is 340: at dx -100 the page after lies at 240 and the
  // one before at -440.
  const double step = b.width() + spacing_;
  if (current_) current_->view()->setFrame(Rect(dx, 0, b.width(), b.height()));
  if (before_) before_->view()->setFrame(Rect(dx - step, 0, b.width(), b.height()));
  if (after_) after_->view()->setFrame(Rect(dx + step, 0, b.width(), b.height()));
}

void PageViewController::handlePan(PanGestureRecognizer& pan) {
  const double width = view()->bounds().width();
  double dx = pan.translationInView(view()).x;
  switch (pan.state()) {
    case GestureState::Began:
    case GestureState::Changed:
      // No page on that side: the drag stops at the edge.
      if (dx < 0 && !neighbour(true)) dx = 0;
      if (dx > 0 && !neighbour(false)) dx = 0;
      // One drag moves at most one page width.
      dx_ = std::clamp(dx, -width, width);
      place(dx_);
      break;
    case GestureState::Ended: {
      const double v = pan.velocityInView(view()).x;
      // At width 320, a release at -170 moves on by distance alone; at -50 it needs a velocity
      // below -300. A flick against the drag's direction returns to the current page.
      const bool toAfter = dx_ < 0 && after_ && (dx_ < -width / 2 || v < -300);
      const bool toBefore = dx_ > 0 && before_ && (dx_ > width / 2 || v > 300);
      pendingAfter_ = toAfter;
      pending_ = toAfter ? after_ : toBefore ? before_ : nullptr;
      settle(pending_ != nullptr);
      break;
    }
    case GestureState::Cancelled:
      pending_ = nullptr;
      settle(false);
      break;
    default:
      break;
  }
}

void PageViewController::settle(bool completed) {
  settling_ = true;
  const double width = view()->bounds().width();
  // The page after lies to the right, so reaching it moves everything left by a full step, spacing
  // included.
  const double target = !completed ? 0 : pendingAfter_ ? -(width + spacing_) : width + spacing_;
  // The completion holds no ownership, and does nothing if the controller is gone by then.
  std::weak_ptr<ViewController> weak = weak_from_this();
  animate(
      kSettleDuration, [this, target] { place(target); },
      [weak, completed](bool) {
        auto self = std::static_pointer_cast<PageViewController>(weak.lock());
        if (!self) return;
        self->settling_ = false;
        ViewControllerPtr previous = self->current_;
        if (completed) {
          ViewControllerPtr next = self->pending_;
          self->current_ = next;
          for (auto* n : {&self->before_, &self->after_})
            if (*n != next) removePage(*n);
          removePage(previous);
        } else {
          for (auto* n : {&self->before_, &self->after_}) removePage(*n);
        }
        self->before_ = self->after_ = self->pending_ = nullptr;
        self->askedBefore_ = self->askedAfter_ = false;
        self->dx_ = 0;
        // Runs after current_ has changed, so the new page takes the resting position.
        self->place(0);
        // Called last, when the state is reset and currentViewController() already gives the final
        // page. After an abandoned drag, previous is that same page.
        if (self->didFinishAnimating) self->didFinishAnimating(*self, true, previous, completed);
      });
}

}  // namespace plat
