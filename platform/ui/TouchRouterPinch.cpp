// Pinches: the backends report two-finger zoom gestures as one centre and scale.
#include "platform/ui/TouchRouter.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace plat {

void TouchRouter::pinch(TouchPhase phase, Point centre, double scale, double time) {
  if (phase == TouchPhase::Began) {
    // Drops what a pinch that never reported its end left behind.
    pinches_.clear();
    auto windows = Window::allWindows();
    View* hit = nullptr;
    Window* hitWindow = nullptr;
    for (auto it = windows.rbegin(); it != windows.rend() && !hit; ++it) {
      if ((*it)->isHidden()) continue;
      (*it)->layoutIfNeeded();
      hit = (*it)->hitTest((*it)->convertPointFromView(centre, nullptr));
      hitWindow = it->get();
    }
    for (View* v = hit; v; v = v->superview())
      for (auto& g : v->gestureRecognizers())
        if (auto p = std::dynamic_pointer_cast<PinchGestureRecognizer>(g); p && p->isEnabled()) {
          p->reset();
          // Held weakly, in order from the hit view outward; a recognizer freed during the pinch
          // is skipped when its lock fails.
          pinches_.push_back(p);
        }
    if (!hit) return;
    Touch t{phase, centre, time, hit, hitWindow};
    // The innermost recognizer that may begin takes the pinch.
    for (auto& w : pinches_) {
      auto p = w.lock();
      if (!p) continue;
      p->pinchChanged(phase, t, scale);
      if (p->state() == GestureState::Began) {
        // Assigning the list invalidates the loop over it, so the return must follow at once.
        // Later phases then reach this recognizer only.
        pinches_ = {p};
        return;
      }
    }
    pinches_.clear();
    return;
  }
  // Works on a copy because a handler may start another pinch, which clears pinches_.
  for (auto& w : std::vector<std::weak_ptr<PinchGestureRecognizer>>(pinches_)) {
    auto p = w.lock();
    if (!p || !p->view()) continue;
    // Later phases carry no view or window in the touch; only the Began touch names the ones hit.
    Touch t{phase, centre, time, nullptr, nullptr};
    p->pinchChanged(phase, t, scale);
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    for (auto& w : pinches_)
      if (auto p = w.lock()) p->reset();
    pinches_.clear();
  }
}

}  // namespace plat
