/*
 * Turns test gestures into touches for the shared TouchRouter, each stamped with the run loop's
 * clock. Most gestures are built from down, moveTo and up, while pinch has a router call of its
 * own. A delay advances the loop before its event is sent, and gestures start and end by running
 * the loop until idle, so queued work settles around them.
 */
#include "platform/headless/InputSimulator.h"

#include "platform/ui/TouchRouter.h"
#include "platform/ui/View.h"

namespace plat::headless {

void InputSimulator::down(Point p) {
  loop_.runUntilIdle();
  at_ = p;
  TouchRouter::shared().touch(TouchPhase::Began, p, loop_.now());
}

void InputSimulator::moveTo(Point p, double afterSeconds) {
  loop_.advance(afterSeconds);
  at_ = p;
  TouchRouter::shared().touch(TouchPhase::Moved, p, loop_.now());
}

void InputSimulator::up(double afterSeconds) {
  loop_.advance(afterSeconds);
  // The touch ends where the last down or moveTo left it.
  TouchRouter::shared().touch(TouchPhase::Ended, at_, loop_.now());
  loop_.runUntilIdle();
}

void InputSimulator::cancel() {
  TouchRouter::shared().touch(TouchPhase::Cancelled, at_, loop_.now());
  loop_.runUntilIdle();
}

void InputSimulator::tap(Point p, double hold) {
  down(p);
  up(hold);
}

void InputSimulator::tapView(const View& v) {
  Rect b = v.bounds();
  tap(v.convertPointToView({b.midX(), b.midY()}, nullptr));
}

void InputSimulator::drag(Point from, Point to, double duration, int steps) {
  if (steps < 1) steps = 1;
  down(from);
  // Counts from 1 because down has already sent the start. From x 0 to 100 in 10 steps over 0.3 s,
  // the moves come 0.03 s apart at x 10, 20 and so on up to 100.
  for (int i = 1; i <= steps; ++i) {
    double k = static_cast<double>(i) / steps;
    moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}, duration / steps);
  }
  up();
}

void InputSimulator::longPress(Point p, double hold) {
  down(p);
  up(hold);
}

void InputSimulator::doubleTap(Point p) {
  tap(p);
  loop_.advance(0.1);
  tap(p);
}

void InputSimulator::pinch(Point centre, double scale, double duration, int steps) {
  if (steps < 1) steps = 1;
  loop_.runUntilIdle();
  TouchRouter::shared().pinch(TouchPhase::Began, centre, 1, loop_.now());
  for (int i = 1; i <= steps; ++i) {
    loop_.advance(duration / steps);
    TouchRouter::shared().pinch(TouchPhase::Moved, centre, 1 + (scale - 1) * i / steps, loop_.now());
  }
  TouchRouter::shared().pinch(TouchPhase::Ended, centre, scale, loop_.now());
  loop_.runUntilIdle();
}

}  // namespace plat::headless
