/*
 * Turns streams of touches into gestures, with one small state machine per recognizer. The touch
 * handlers first store the touch in the base class, then judge distance, time or tap count and
 * call setState, which asks the gates before a gesture starts and runs the actions. A recognizer
 * that ended or failed stays so until reset() makes it Possible again; touchBegan does not do that
 * itself. Taps and long presses can also be decided by a timer, whose callback holds a weak
 * pointer and checks that the recognizer still has a view.
 */
#include "platform/ui/GestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace plat {

Point Touch::locationInView(const View* v) const {
  if (!v) return windowLocation;
  return v->convertPointFromView(windowLocation, nullptr);
}

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    // Cancelled has to be reported before reset(), which returns to Possible without running any
    // action.
    if (isActive()) setState(GestureState::Cancelled);
    reset();
  }
}

Point GestureRecognizer::locationInView(const View* v) const { return touch_.locationInView(v); }

double GestureRecognizer::distanceFromStart() const {
  return std::hypot(touch_.windowLocation.x - start_.x, touch_.windowLocation.y - start_.y);
}

void GestureRecognizer::setState(GestureState s) {
  // The gates are asked only on the way out of Possible: once for a continuous gesture at Began,
  // once for a discrete one at Ended. A refusal runs no action, and the Failed state then makes
  // the subclasses ignore the rest of the touch.
  if (state_ == GestureState::Possible && (s == GestureState::Began || s == GestureState::Ended)) {
    if ((shouldBegin && !shouldBegin(*this)) || (arbiter_ && !arbiter_(*this))) {
      state_ = GestureState::Failed;
      return;
    }
  }
  state_ = s;
  // Failing and resetting are silent. For the other states the recognizer must be owned by a
  // shared_ptr, as make() arranges, because shared_from_this throws otherwise.
  if (s == GestureState::Failed || s == GestureState::Possible) return;
  // Copied: an action may add targets or remove the recognizer.
  auto keep = shared_from_this();
  auto actions = actions_;
  for (auto& a : actions) a(*this);
}

void GestureRecognizer::touchBegan(const Touch& t) {
  touch_ = t;
  start_ = t.windowLocation;
  startTime_ = t.timestamp;
}
void GestureRecognizer::touchMoved(const Touch& t) { touch_ = t; }
void GestureRecognizer::touchEnded(const Touch& t) { touch_ = t; }
void GestureRecognizer::touchCancelled(const Touch& t) {
  touch_ = t;
  // Actions that heard Began also hear Cancelled; a gesture that was still undecided fails without
  // a report.
  if (isActive())
    setState(GestureState::Cancelled);
  else if (state_ == GestureState::Possible)
    state_ = GestureState::Failed;
}
void GestureRecognizer::reset() { state_ = GestureState::Possible; }

// Tap.

void TapGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<TapGestureRecognizer>& other) {
  // The links are weak in both directions, so neither recognizer keeps the other alive.
  waitsFor_ = other;
  if (other) other->waiting_.push_back(std::static_pointer_cast<TapGestureRecognizer>(shared_from_this()));
}

void TapGestureRecognizer::touchBegan(const Touch& t) {
  GestureRecognizer::touchBegan(t);
  // A new touch ends a tap that was still waiting: the other recognizer may
  // yet recognize with this touch, so the wait goes on until it has decided.
  const bool inTime = lastTapEnd_ >= 0 && t.timestamp - lastTapEnd_ <= kMultiTapInterval &&
                      std::hypot(t.windowLocation.x - lastTapAt_.x, t.windowLocation.y - lastTapAt_.y) <= 40;
  // A negative lastTapEnd_ means that no tap has ended yet. After a tap ending at 1.00 s, a touch
  // at 1.30 s within 40 points keeps the count, while one at 1.40 s (0.40 > 0.35) starts again
  // from zero.
  if (!inTime) taps_ = 0;
}

void TapGestureRecognizer::touchMoved(const Touch& t) {
  GestureRecognizer::touchMoved(t);
  if (state() == GestureState::Possible && distanceFromStart() > 10) {
    taps_ = 0;
    setState(GestureState::Failed);
  }
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
  GestureRecognizer::touchEnded(t);
  if (state() != GestureState::Possible) return;
  // Checked again here because the final position may lie further out than the last reported move.
  if (distanceFromStart() > 10) {
    taps_ = 0;
    setState(GestureState::Failed);
    return;
  }
  lastTapEnd_ = t.timestamp;
  lastTapAt_ = t.windowLocation;
  // For a double tap the first tap leaves taps_ at 1 and the state Possible; touchBegan then
  // decides whether the next touch continues the series.
  if (++taps_ < tapsRequired_) return;  // waits for the next tap
  taps_ = 0;
  auto other = waitsFor_.lock();
  // A recognizer that is gone or attached to no view cannot recognize, so there is nothing to wait
  // for.
  if (!other || !other->view()) {
    recognized();
    return;
  }
  // Reported once the other one can no longer recognize.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  // The state stays Possible during the wait. By the time the callback runs the touch is over, so
  // it resets the recognizer itself after reporting.
  deferred_ = Timer::scheduled(kMultiTapInterval, false, [weak] {
    auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
    if (!self || !self->view()) return;
    self->setState(GestureState::Ended);
    self->reset();
  });
}

void TapGestureRecognizer::recognized() {
  setState(GestureState::Ended);
  // The gates may have refused in setState. The waiting taps then keep their timers and can still
  // report.
  if (state() != GestureState::Ended) return;
  // The taps that waited for this one fail.
  for (auto& w : waiting_)
    if (auto dependent = w.lock()) {
      dependent->deferred_.invalidate();
      dependent->taps_ = 0;
    }
}

// Pinch.

void PinchGestureRecognizer::pinchChanged(TouchPhase phase, const Touch& centre, double scale) {
  // Stored before the state changes, so that the actions already read the new scale.
  scale_ = scale;
  switch (phase) {
    case TouchPhase::Began:
      touchBegan(centre);
      // If this is refused the state is Failed, and isActive() below keeps the later phases from
      // reporting.
      setState(GestureState::Began);
      break;
    case TouchPhase::Moved:
      touchMoved(centre);
      if (isActive()) setState(GestureState::Changed);
      break;
    case TouchPhase::Ended:
      touchEnded(centre);
      if (isActive()) setState(GestureState::Ended);
      break;
    case TouchPhase::Cancelled:
      touchCancelled(centre);
      break;
  }
}

// Pan.

namespace {
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
// A window-space displacement `d` at window point `at`, measured in `v`.
Point vectorInView(const View* v, Point at, Point d) {
  if (!v) return d;
  // Converting both ends and subtracting cancels any offset between window and view, which leaves
  // the displacement alone.
  Point a = v->convertPointFromView(at, nullptr);
  Point b = v->convertPointFromView({at.x + d.x, at.y + d.y}, nullptr);
  return sub(b, a);
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* v) const {
  return vectorInView(v, reference_, sub(touch().windowLocation, reference_));
}

void PanGestureRecognizer::setTranslation(Point translation, const View* v) {
  // The reference becomes the point whose translation to the touch is `translation` in v.
  Point cur = touch().windowLocation;
  if (!v) {
    // With the touch at x = 120, a translation of 20 puts the reference at 100; translationInView
    // then gives 20 and grows from there.
    reference_ = sub(cur, translation);
    return;
  }
  // The subtraction is done in v's coordinates, where the translation is measured, and the result
  // is converted back because reference_ is a window point.
  Point local = v->convertPointFromView(cur, nullptr);
  reference_ = v->convertPointToView(sub(local, translation), nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* v) const {
  if (samples_.size() < 2) return {};
  const Sample& last = samples_.back();
  const Sample* first = &samples_.front();
  // Samples are in order of arrival, so the first one within 0.1 s of the last is the oldest of
  // that span.
  for (auto& s : samples_)
    if (last.t - s.t <= 0.1) {
      first = &s;
      break;
    }
  // After a pause only the last sample lies within the span, so the one before it is used. Samples
  // at 0.0 s and 0.5 s that lie 50 points apart give 100 points per second.
  if (first == &last) first = &samples_[samples_.size() - 2];
  double dt = last.t - first->t;
  // Samples with equal timestamps would otherwise divide by zero.
  if (dt <= 0) return {};
  Point d = sub(last.p, first->p);
  return vectorInView(v, last.p, {d.x / dt, d.y / dt});
}

void PanGestureRecognizer::touchBegan(const Touch& t) {
  GestureRecognizer::touchBegan(t);
  reference_ = t.windowLocation;
  samples_ = {{t.windowLocation, t.timestamp}};
}

void PanGestureRecognizer::touchMoved(const Touch& t) {
  GestureRecognizer::touchMoved(t);
  samples_.push_back({t.windowLocation, t.timestamp});
  // Bounds the history during a long drag by dropping the oldest sample.
  if (samples_.size() > 32) samples_.erase(samples_.begin());
  if (state() == GestureState::Possible) {
    // reference_ stays where the touch went down, so the translation reported with Began already
    // includes these first 10 points.
    if (distanceFromStart() >= 10) setState(GestureState::Began);
  } else if (isActive()) {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::touchEnded(const Touch& t) {
  GestureRecognizer::touchEnded(t);
  // Added before the state changes, so an action that reads the velocity at Ended includes the
  // release.
  samples_.push_back({t.windowLocation, t.timestamp});
  if (isActive())
    setState(GestureState::Ended);
  else if (state() == GestureState::Possible)
    setState(GestureState::Failed);
}

void PanGestureRecognizer::touchCancelled(const Touch& t) { GestureRecognizer::touchCancelled(t); }

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  // Velocity reads as zero from here until a new touch has two samples.
  samples_.clear();
}

// Swipe.

void SwipeGestureRecognizer::touchMoved(const Touch& t) {
  GestureRecognizer::touchMoved(t);
  if (state() != GestureState::Possible) return;
  Point d = sub(t.windowLocation, startLocation());
  double along = 0, across = 0;
  // Picks the allowed direction with the longest travel and the sideways drift that belongs to it.
  // For d = (60, 20) with SwipeRight, along is 60 and across is 20; 20 is at most 30, so the swipe
  // is recognized if it took no more than 0.5 s.
  for (unsigned dir : {SwipeRight, SwipeLeft, SwipeUp, SwipeDown}) {
    if (!(direction_ & dir)) continue;
    double a = dir == SwipeRight ? d.x : dir == SwipeLeft ? -d.x : dir == SwipeDown ? d.y : -d.y;
    double c = (dir == SwipeRight || dir == SwipeLeft) ? std::abs(d.y) : std::abs(d.x);
    if (a > along) {
      along = a;
      across = c;
    }
  }
  double elapsed = t.timestamp - startTime();
  if (along >= 50 && across <= along / 2 && elapsed <= 0.5) {
    setState(GestureState::Ended);
  } else if (elapsed > 0.5 || (std::hypot(d.x, d.y) > 30 && along < std::hypot(d.x, d.y) / 2)) {
    // Gives up early when time has run out or the stroke clearly goes elsewhere. With SwipeRight,
    // d = (10, 40) is about 41 points long and only 10 of them count, less than half.
    setState(GestureState::Failed);
  }
}

void SwipeGestureRecognizer::touchEnded(const Touch& t) {
  GestureRecognizer::touchEnded(t);
  // A swipe is recognized only while moving, so lifting the finger undecided is a failure.
  if (state() == GestureState::Possible) setState(GestureState::Failed);
}

// Long press.

void LongPressGestureRecognizer::touchBegan(const Touch& t) {
  GestureRecognizer::touchBegan(t);
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  // The state check matters because the touch may have failed or ended before the time is up.
  timer_ = Timer::scheduled(minimum_, false, [weak] {
    auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
    if (self && self->state() == GestureState::Possible && self->view()) self->setState(GestureState::Began);
  });
}

void LongPressGestureRecognizer::touchMoved(const Touch& t) {
  GestureRecognizer::touchMoved(t);
  // The movement limit applies only before the press begins; afterwards every move is reported as
  // Changed.
  if (state() == GestureState::Possible && distanceFromStart() > movement_) {
    timer_.invalidate();
    setState(GestureState::Failed);
  } else if (isActive()) {
    setState(GestureState::Changed);
  }
}

void LongPressGestureRecognizer::touchEnded(const Touch& t) {
  GestureRecognizer::touchEnded(t);
  timer_.invalidate();
  if (isActive())
    setState(GestureState::Ended);
  else if (state() == GestureState::Possible)
    setState(GestureState::Failed);
}

void LongPressGestureRecognizer::touchCancelled(const Touch& t) {
  timer_.invalidate();
  GestureRecognizer::touchCancelled(t);
}

void LongPressGestureRecognizer::fail() {
  timer_.invalidate();
  GestureRecognizer::fail();
}

void LongPressGestureRecognizer::reset() {
  // A timer left over from an earlier touch could otherwise find the state Possible again and
  // begin a press that nobody holds.
  timer_.invalidate();
  GestureRecognizer::reset();
}

}  // namespace plat
