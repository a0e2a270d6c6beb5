// Small animations every view can run (fades and scaling) and the button image
// helpers of the share views. Each is one animation block: the end state holds
// at once, the completion comes when the duration has passed.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace plat {

// Alpha 0, then to 1 over `time` seconds.
void fadeInWithTime(View& view, double time);
// Alpha 1, then to 0 over `time`; the view leaves its superview at the end.
void fadeOutWithTime(const std::shared_ptr<View>& view, double time);
// To a uniform scale of `scale` over `time` (the translation is kept).
void scalingWithTime(View& view, double time, double scale);

// Slides for pushed and presented controllers: past the right edge (pushes and
// pops), the left edge (what a push from the left brings back) or the bottom
// edge (full-screen presentations), by the view's own size.
enum class SlideEdge { Right, Left, Bottom };
// The view comes in from beyond the edge to where it is, over `time`.
void slideInFrom(View& view, SlideEdge edge, double time);
// The view goes out past the edge over `time`. The caller takes it off the
// screen at the end and gives it back the transform answered, without animation.
Transform slideOutTo(View& view, SlideEdge edge, double time);

// The normal-state image: the bundle image of that name.
void y_setImage(Button& button, std::string_view name);

}  // namespace plat
