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
// frame clock while an animation under way can be seen, and none otherwise.
#pragma once

#include <functional>
#include <optional>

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
// Some property is animating or waits for its delay.
bool animationsRunning();
// Each view with a property animating (once per property), for a backend that
// redraws only what shows them.
void forEachAnimatedView(const std::function<void(const View&)>& each);
// Frames are due for drawing: some property is under way (past its delay, or
// about to be) on a view that drawing can reach before it ends. A view is
// reachable when no view on its way up to the root is hidden and each of them
// is opaque enough to be drawn, or has its alpha under way to such a value;
// `shownRoot` tells whether the root of its tree is drawn at all (a shown
// window). A change of the trees, of hidden or of a plain alpha is reported to
// the display observer, so a backend asks again then.
bool animationFramesDue(const std::function<bool(const View& root)>& shownRoot);
// Seconds from now on the loop's clock until the next property waiting for its
// delay begins to move, or none when none waits.
std::optional<double> secondsUntilNextAnimationBegins();

// Progress 0..1 along the curve at time fraction 0..1.
double animationCurveProgress(AnimationCurve curve, double fraction);
// A spring's progress after `seconds` of `duration` (it overshoots 1 when damped below 1).
double animationSpringProgress(double damping, double velocity, double duration, double seconds);

// The desktop backend's frame time (the main loop's clock) for the frame being
// drawn, so that every part of one frame shows the same moment. Without it the
// values are those of the loop's present time.
void setAnimationFrameTime(double seconds);
// Back to the loop's present time, for a backend that stops drawing frames
// while animations still run (none of them can be seen).
void clearAnimationFrameTime();

}  // namespace plat
