// Animations of view properties. An animation block changes views as usual:
// their properties (what frame(), alpha()... answer) take the new values at
// once, and what is drawn moves from the values shown so far to the new ones
// over the duration, after the delay, along the curve. The animatable
// properties are the frame (and so centre and size), the bounds origin, alpha,
// transform, background colour and corner radius; View::presentation() gives
// the values shown at this moment.
//
// The completion runs once: with finished = true when the animation has run its
// time, with false when a later change of one of its properties took over (a
// later animation, or a plain set outside any block, such as a drag following the
// pointer) or its view left the tree.
//
// Time is the main loop's clock, so the headless backend steps animations on its
// virtual clock; the desktop backend draws one frame per refresh of the window's
// frame clock while any animation runs and none when none does.
#pragma once

#include <functional>

namespace plat {

class View;

using AnimationChanges = std::function<void()>;
using AnimationCompletion = std::function<void(bool finished)>;

// The duration of a begin/commit animation block that sets none.
inline constexpr double kDefaultAnimationDuration = 0.2;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
  double delay = 0;
  AnimationCurve curve = AnimationCurve::EaseInOut;
  // A spring instead of the curve: the damping ratio (1 settles without
  // overshoot, less swings past the target) and the initial velocity, in whole
  // distances per second. The spring comes to rest within the duration.
  bool spring = false;
  double damping = 1;
  double velocity = 0;
};

void animate(double duration, AnimationChanges changes, AnimationCompletion completion = {});
void animate(double duration, double delay, AnimationChanges changes, AnimationCompletion completion = {});
void animate(double duration, const AnimationOptions& options, AnimationChanges changes,
             AnimationCompletion completion = {});
// The changes cut, even inside an animation block, and stop what animates the
// properties they change.
void performWithoutAnimation(const AnimationChanges& changes);

// Animations whose completion has not run yet.
int animationsInFlight();
// Some property is animating (or waits for its delay): frames are due.
bool animationsRunning();
// Each view with a property animating (once per property), for a backend that
// redraws only what shows them.
void forEachAnimatedView(const std::function<void(const View&)>& each);

// Progress 0..1 along the curve at time fraction 0..1.
double animationCurveProgress(AnimationCurve curve, double fraction);
// A spring's progress after `seconds` of `duration` (it overshoots 1 when damped below 1).
double animationSpringProgress(double damping, double velocity, double duration, double seconds);

// The desktop backend's frame time (the main loop's clock) for the frame being
// drawn, so that every part of one frame shows the same moment. Without it the
// values are those of the loop's present time.
void setAnimationFrameTime(double seconds);

}  // namespace plat
