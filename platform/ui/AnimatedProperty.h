// What the views tell the animator (Animation.cpp) when an animatable property
// changes, and the values a view shows while it animates.
#pragma once

#include <variant>

#include "platform/ui/Geometry.h"

namespace plat {

class View;
struct AnimatorAccess;  // the animator's count of a view's animations

enum class AnimatedProperty { Frame, BoundsOrigin, Alpha, Transform, BackgroundColor, CornerRadius };

using AnimatedValue = std::variant<Rect, Point, double, Transform, Color>;

// The animatable properties as drawn at one moment.
struct Presentation {
  Rect frame;
  Point boundsOrigin;
  double alpha = 1;
  Transform transform;
  Color backgroundColor;
  double cornerRadius = 0;
  Rect bounds() const { return Rect(boundsOrigin.x, boundsOrigin.y, frame.width(), frame.height()); }
};

namespace animator {
// True while an animation block is open or any property animates: only then do
// the views report their changes.
inline bool engaged = false;
// `view`'s property goes from `from` (its value until now) to `to`.
void willChange(View& view, AnimatedProperty property, const AnimatedValue& from, const AnimatedValue& to);
// The view and its subtree leave their tree: their animations stop.
void leftTree(View& view);
// The view is being destroyed.
void gone(View& view);
// Overrides the animating properties of `out` with their values at this moment.
void present(const View& view, Presentation& out);
}  // namespace animator

}  // namespace plat
