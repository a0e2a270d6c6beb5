/*
 * Turns the phases of one pointer into calls on gesture recognizers and on the view that was hit.
 * A Began phase picks the view and gathers its recognizers into active_, which the later phases
 * work from until the end clears it. Recognizers ask arbitrate for leave through arbiter_, so one
 * of them can fail the others or take the touch from the view while a phase is still being
 * delivered. Moves and ends with no touch under way are ignored.
 */
#include "platform/ui/TouchRouter.h"

#include <algorithm>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace plat {

TouchRouter& TouchRouter::shared() {
  static TouchRouter router;
  return router;
}

View* TouchRouter::touchedView() const { return active_ ? active_->view.get() : nullptr; }

// False as well when no touch is under way, so a caller need not ask isTracking first.
bool TouchRouter::touchTakenFromView() const { return active_ && active_->viewCancelled; }

bool TouchRouter::touchRecognized() const {
  if (!active_) return false;
  return std::any_of(active_->gestures.begin(), active_->gestures.end(), [](const GestureRecognizerPtr& g) {
    GestureState s = g->state();
    return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
  });
}

void TouchRouter::touch(TouchPhase phase, Point p, double time) {
  if (phase == TouchPhase::Began) {
    // A second Began without an end cancels the earlier touch at its last known location, so its
    // view and recognizers are let go before active_ is replaced.
    if (active_) finish(TouchPhase::Cancelled, active_->touch.windowLocation, time);
    begin(p, time);
    return;
  }
  if (!active_) return;
  if (phase == TouchPhase::Moved) {
    Active& a = *active_;
    a.touch.phase = TouchPhase::Moved;
    a.touch.windowLocation = p;
    a.touch.timestamp = time;
    Touch t = a.touch;
    // A handler may end this touch or start another, which frees active_; the copied touch and
    // list stay valid through the loop.
    auto gestures = a.gestures;
    for (auto& g : gestures) {
      if (!active_) return;
      // view() turns null when the recognizer is removed from its view or that view is destroyed
      // during the touch.
      if (g->view() && g->isEnabled() && g->state() != GestureState::Failed) g->touchMoved(t);
    }
    // Tested after the recognizers ran, because one of them may have taken the touch on this very
    // move.
    if (active_ && !active_->viewCancelled && active_->view) active_->view->touchesMoved(t);
    return;
  }
  finish(phase, p, time);
}

void TouchRouter::begin(Point p, double time) {
  auto windows = Window::allWindows();
  std::shared_ptr<View> hit;
  Window* hitWindow = nullptr;
  for (auto it = windows.rbegin(); it != windows.rend() && !hit; ++it) {
    Window& w = **it;
    if (w.isHidden()) continue;
    // Pending layout runs first so that the hit test sees current frames.
    w.layoutIfNeeded();
    if (View* v = w.hitTest(w.convertPointFromView(p, nullptr))) {
      // The shared pointer kept in Active holds the view alive until the touch ends, even if it
      // leaves the tree.
      hit = v->weak_from_this().lock();
      hitWindow = &w;
    }
  }
  if (!hit) return;
  auto a = std::make_unique<Active>();
  a->view = hit;
  a->touch = {TouchPhase::Began, p, time, hit.get(), hitWindow};

  // The nearest enabled control on the way up takes single taps from ancestors.
  const View* control = nullptr;
  // For a label inside a button inside a card, the button is found here: a tap recognizer on the
  // card is skipped below, while one on the label or button, or another kind on the card, still
  // gets the touch.
  for (const View* v = hit.get(); v && !control; v = v->superview())
    if (auto* c = dynamic_cast<const Control*>(v); c && c->isEnabled()) control = v;
  bool aboveControl = false;
  for (View* v = hit.get(); v; v = v->superview()) {
    for (auto& g : v->gestureRecognizers()) {
      if (!g->isEnabled()) continue;
      if (aboveControl && dynamic_cast<TapGestureRecognizer*>(g.get())) continue;
      if (g->shouldReceiveTouch && !g->shouldReceiveTouch(*g, a->touch)) continue;
      a->gestures.push_back(g);
    }
    // Set only after the control's own recognizers were gathered, so its own taps still count.
    if (v == control) aboveControl = true;
  }
  active_ = std::move(a);
  Touch t = active_->touch;
  for (auto& g : std::vector<GestureRecognizerPtr>(active_->gestures)) {
    g->reset();
    // Installed before touchBegan, since a recognizer may ask to recognize from within that call.
    g->arbiter_ = [this](GestureRecognizer& r) { return arbitrate(r); };
    g->touchBegan(t);
  }
  if (active_ && !active_->viewCancelled) active_->view->touchesBegan(t);
}

// A recognizer wants to leave the possible state: it may unless another one has
// already recognized (and neither allows both). The rest fail, and the view
// loses the touch.
bool TouchRouter::arbitrate(GestureRecognizer& g) {
  if (!active_) return true;
  // Consent from either side is enough; a recognizer with no callback set gives none.
  auto together = [](GestureRecognizer& a, GestureRecognizer& b) {
    return (a.shouldRecognizeSimultaneously && a.shouldRecognizeSimultaneously(a, b)) ||
           (b.shouldRecognizeSimultaneously && b.shouldRecognizeSimultaneously(b, a));
  };
  // This pass only looks, so a refused request leaves the other recognizers as they were.
  for (auto& other : active_->gestures) {
    if (other.get() == &g) continue;
    GestureState s = other->state();
    bool recognized = s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
    if (recognized && !together(g, *other)) return false;
  }
  for (auto& other : active_->gestures)
    if (other.get() != &g && other->state() == GestureState::Possible && !together(g, *other)) {
      other->fail();
    }
  if (g.cancelsTouchesInView() && !active_->viewCancelled) {
    // Set before the view is told, so a later recognizer does not cancel the touch in it twice.
    active_->viewCancelled = true;
    Touch t = active_->touch;
    t.phase = TouchPhase::Cancelled;
    if (active_->view) active_->view->touchesCancelled(t);
  }
  return true;
}

void TouchRouter::finish(TouchPhase phase, Point p, double time) {
  // active_ stays set while the recognizers see the end: they may still
  // recognize (a tap does), which the arbiter decides.
  active_->touch.phase = phase;
  active_->touch.windowLocation = p;
  active_->touch.timestamp = time;
  Touch t = active_->touch;
  auto gestures = active_->gestures;
  for (auto& g : gestures) {
    if (!g->view() || !g->isEnabled() || g->state() == GestureState::Failed) continue;
    if (phase == TouchPhase::Ended)
      g->touchEnded(t);
    else
      g->touchCancelled(t);
  }
  // active_ is emptied before the view hears the end, so isTracking is already false in its
  // handler and a new touch can begin there.
  std::unique_ptr<Active> done = std::move(active_);
  if (!done->viewCancelled && done->view) {
    if (phase == TouchPhase::Ended)
      done->view->touchesEnded(t);
    else
      done->view->touchesCancelled(t);
  }
  for (auto& g : gestures) {
    // The arbiter belongs to this touch alone; dropping it before the reset leaves the recognizer
    // ready for the next begin.
    g->arbiter_ = nullptr;
    g->reset();
  }
}

}  // namespace plat
