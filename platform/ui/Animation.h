// Animations: the changes are applied at once (the end state is what the views
// hold from then on); the completion runs on the main loop when the duration
// (after the delay) has passed, so the headless backend completes animations
// on its virtual clock.
#pragma once

#include <functional>

namespace plat {

using AnimationChanges = std::function<void()>;
using AnimationCompletion = std::function<void(bool finished)>;

// The duration of a begin/commit animation block that sets none.
inline constexpr double kDefaultAnimationDuration = 0.2;

void animate(double duration, AnimationChanges changes, AnimationCompletion completion = {});
void animate(double duration, double delay, AnimationChanges changes, AnimationCompletion completion = {});
// Animations whose completion has not run yet.
int animationsInFlight();

}  // namespace plat
