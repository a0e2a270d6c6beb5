// One pointer contact as the views and gesture recognizers see it.
#pragma once

#include "platform/ui/Geometry.h"

namespace plat {

class View;
class Window;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
  TouchPhase phase = TouchPhase::Began;
  Point windowLocation;      // in window (screen) points
  double timestamp = 0;      // seconds on the caller's clock
  View* view = nullptr;      // the view hit when the touch began
  Window* window = nullptr;  // the window of that view
  // The location in `v`'s own coordinates (window coordinates for none).
  Point locationInView(const View* v) const;
};

}  // namespace plat
