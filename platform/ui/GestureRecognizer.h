// Gesture recognizers attached to views. The TouchRouter feeds them the touch
// that began on their view or a descendant; a recognizer that recognizes fails
// the others (unless both allow simultaneous recognition) and cancels the touch
// in the view. Delegates are plain functions.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace plat {

class View;
class TouchRouter;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  template <typename T, typename... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  void addTarget(Action action);
  GestureState state() const { return state_; }
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  // Disabling cancels a gesture in progress.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
  // Where the touch is now, in `v`'s coordinates (window coordinates for none).
  Point locationInView(const View* v) const;
  virtual const char* kind() const { return "GestureRecognizer"; }

  // Delegate gates. shouldBegin is asked when the recognizer would leave the
  // possible state; shouldReceiveTouch when a touch begins in its view.
  std::function<bool(GestureRecognizer&)> shouldBegin;
  std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;
  std::function<bool(GestureRecognizer&, GestureRecognizer& other)> shouldRecognizeSimultaneously;

  // Fed by the TouchRouter.
  virtual void touchBegan(const Touch& t);
  virtual void touchMoved(const Touch& t);
  virtual void touchEnded(const Touch& t);
  virtual void touchCancelled(const Touch& t);
  virtual void reset();

 protected:
  // Another recognizer won the touch.
  virtual void fail() { state_ = GestureState::Failed; }
  // Moves to a new state and runs the targets when that is a reportable one.
  // Leaving the possible state asks shouldBegin and the router first; a refusal
  // gives the failed state instead.
  void setState(GestureState s);
  bool isActive() const { return state_ == GestureState::Began || state_ == GestureState::Changed; }
  const Touch& touch() const { return touch_; }
  Point startLocation() const { return start_; }
  double startTime() const { return startTime_; }
  double distanceFromStart() const;

 private:
  friend class View;
  friend class TouchRouter;
  std::vector<Action> actions_;
  GestureState state_ = GestureState::Possible;
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouches_ = true;
  Touch touch_;
  Point start_;
  double startTime_ = 0;
  // Set by the router while a touch is tracked: may this recognizer recognize?
  std::function<bool(GestureRecognizer&)> arbiter_;
};

// A tap: the touch ends within 10 points of where it began. With more taps
// required, each further tap must come within kMultiTapInterval of the last
// one's end and 40 points of it. A tap that must wait for another recognizer
// to fail (a single tap beside a double tap) reports only once that one can no
// longer recognize: after the interval, or never when it recognizes.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMultiTapInterval = 0.35;
  using GestureRecognizer::GestureRecognizer;
  const char* kind() const override { return "TapGestureRecognizer"; }
  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }
  void requireGestureRecognizerToFail(const std::shared_ptr<TapGestureRecognizer>& other);
  void touchBegan(const Touch& t) override;
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;

 private:
  void recognized();
  // Another tap recognizer that this one waits for.
  std::weak_ptr<TapGestureRecognizer> waitsFor_;
  std::vector<std::weak_ptr<TapGestureRecognizer>> waiting_;
  int tapsRequired_ = 1, taps_ = 0;
  double lastTapEnd_ = -1;
  Point lastTapAt_;
  Timer deferred_;
};

// Two fingers (or a touchpad pinch) spreading or closing; scale() is the
// distance between them relative to the start. Fed by TouchRouter::pinch.
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* kind() const override { return "PinchGestureRecognizer"; }
  double scale() const { return scale_; }
  void pinchChanged(TouchPhase phase, const Touch& centre, double scale);

 private:
  double scale_ = 1;
};

// A drag: begins once the touch has moved 10 points. The translation counts
// from where the touch went down (or from the last setTranslation).
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* kind() const override { return "PanGestureRecognizer"; }
  Point translationInView(const View* v) const;
  void setTranslation(Point translation, const View* v);
  // Points per second over the last tenth of a second, in `v`'s coordinates.
  Point velocityInView(const View* v) const;
  void touchBegan(const Touch& t) override;
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;
  void touchCancelled(const Touch& t) override;
  void reset() override;

 private:
  struct Sample {
    Point p;
    double t;
  };
  Point reference_;  // window point that counts as zero translation
  std::vector<Sample> samples_;
};

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

// A quick stroke in the given direction: 50 points within half a second, mostly
// along the direction.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* kind() const override { return "SwipeGestureRecognizer"; }
  unsigned direction() const { return direction_; }
  void setDirection(unsigned d) { direction_ = d; }
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;

 private:
  unsigned direction_ = SwipeRight;
};

// A press held for minimumPressDuration without moving more than
// allowableMovement; then reports changes until the touch ends.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* kind() const override { return "LongPressGestureRecognizer"; }
  double minimumPressDuration() const { return minimum_; }
  void setMinimumPressDuration(double s) { minimum_ = s; }
  double allowableMovement() const { return movement_; }
  void setAllowableMovement(double m) { movement_ = m; }
  void touchBegan(const Touch& t) override;
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;
  void touchCancelled(const Touch& t) override;
  void reset() override;

 protected:
  void fail() override;

 private:
  double minimum_ = 0.5;
  double movement_ = 10;
  Timer timer_;
};

using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

}  // namespace plat
