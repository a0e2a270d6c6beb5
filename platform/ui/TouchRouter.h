// Routes one pointer, in window (screen) points, to the view tree: the topmost
// visible window that a point hits takes the touch; the gesture recognizers of
// the hit view and its ancestors see it first, then the hit view itself
// (controls such as buttons track it). A recognizer that recognizes fails the
// others and, by default, cancels the touch in the view. A single tap
// recognizer on an ancestor of a control leaves the tap to the control.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace plat {

class TouchRouter {
 public:
  // The router the backends share (the desktop window and the headless input
  // simulator).
  static TouchRouter& shared();

  void touch(TouchPhase phase, Point windowPoint, double time);
  bool isTracking() const { return active_ != nullptr; }
  // The view the current touch began on.
  View* touchedView() const;
  // A recognizer has taken the current touch from its view (the view saw it
  // cancelled).
  bool touchTakenFromView() const;
  // A recognizer has recognized the current touch (a long press that fired, a
  // drag under way): the touch is that recognizer's now, whether or not the
  // view saw it cancelled.
  bool touchRecognized() const;
  // A two-finger pinch about `centre` (window points), `scale` relative to its
  // start: the pinch recognizers of the view under the centre when it began,
  // and of its ancestors, follow it (TouchRouterPinch.cpp).
  void pinch(TouchPhase phase, Point centre, double scale, double time);
  // A wheel or touchpad scroll of `delta` points (positive: toward the
  // content's end) over `windowPoint`: the innermost scroll view under it that
  // can move that way takes it (TouchRouterWheel.cpp); false when none can.
  bool wheel(Point windowPoint, Point delta);
  // The touchpad's fingers lifted: the scroll view that moved last comes to rest.
  void wheelEnded();

 private:
  struct Active {
    Touch touch;
    std::shared_ptr<View> view;
    std::vector<GestureRecognizerPtr> gestures;
    bool viewCancelled = false;
  };
  void begin(Point p, double time);
  void finish(TouchPhase phase, Point p, double time);
  bool arbitrate(GestureRecognizer& g);
  std::unique_ptr<Active> active_;
  std::vector<std::weak_ptr<PinchGestureRecognizer>> pinches_;
  std::weak_ptr<View> wheeled_;
};

}  // namespace plat
