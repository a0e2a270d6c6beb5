// Wheel and touchpad scrolling: the backends report the scrolled distance over
// a point; the scroll views under it move their content as a drag would.
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/Window.h"

namespace plat {

bool TouchRouter::wheel(Point windowPoint, Point delta) {
  if (active_) return false;  // a touch under way keeps the views it holds
  auto windows = Window::allWindows();
  View* hit = nullptr;
  for (auto it = windows.rbegin(); it != windows.rend() && !hit; ++it) {
    if ((*it)->isHidden()) continue;
    (*it)->layoutIfNeeded();
    hit = (*it)->hitTest((*it)->convertPointFromView(windowPoint, nullptr));
  }
  // The innermost one that can move takes it; one at its end leaves it to the
  // views around it (a list inside a page that scrolls).
  for (View* v = hit; v; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll || !scroll->scrollByWheel(delta)) continue;
    if (auto last = std::static_pointer_cast<ScrollView>(wheeled_.lock()); last && last.get() != scroll)
      last->endWheelScroll();
    wheeled_ = scroll->weak_from_this();
    return true;
  }
  return false;
}

void TouchRouter::wheelEnded() {
  if (auto last = std::static_pointer_cast<ScrollView>(wheeled_.lock())) last->endWheelScroll();
  wheeled_.reset();
}

}  // namespace plat
