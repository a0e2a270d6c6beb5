/*
 * Each function sets a starting state where it needs one and hands the end state to animate as a
 * block. The fades and the scaling hold the view through a shared or weak pointer; the slides take
 * it by reference and move it through its transform alone, leaving the frame as it is.
 */
#include "platform/ui/ViewAnimations.h"

#include "platform/ui/Animation.h"

namespace plat {

void fadeInWithTime(View& view, double time) {
  view.setAlpha(0);
  std::weak_ptr<View> weak = view.weak_from_this();
  animate(time, [weak] {
    if (auto v = weak.lock()) v->setAlpha(1);
  });
}

void fadeOutWithTime(const std::shared_ptr<View>& view, double time) {
  if (!view) return;
  view->setAlpha(1);
  // The animation holds the view until it has faded, then removes it.
  animate(
      time, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
}

void scalingWithTime(View& view, double time, double scale) {
  std::weak_ptr<View> weak = view.weak_from_this();
  animate(time, [weak, scale] {
    if (auto v = weak.lock()) {
      Transform t = v->transform();
      t.scaleX = t.scaleY = scale;
      v->setTransform(t);
    }
  });
}

namespace {
// Adds to the translation already there: a view 320 wide with tx 10 goes to 330 for Right and to
// -310 for Left.
Transform shifted(const View& view, SlideEdge edge, Transform t) {
  Rect f = view.frame();
  if (edge == SlideEdge::Right)
    t.tx += f.width();
  else if (edge == SlideEdge::Left)
    t.tx -= f.width();
  else
    t.ty += f.height();
  return t;
}
}  // namespace

void slideInFrom(View& view, SlideEdge edge, double time) {
  const Transform rest = view.transform();
  // Unanimated, so that the slide starts beyond the edge instead of animating the way there.
  performWithoutAnimation([&] { view.setTransform(shifted(view, edge, rest)); });
  animate(time, [&view, rest] { view.setTransform(rest); });
}

Transform slideOutTo(View& view, SlideEdge edge, double time) {
  const Transform rest = view.transform();
  animate(time, [&view, edge, rest] { view.setTransform(shifted(view, edge, rest)); });
  return rest;
}

void y_setImage(Button& button, std::string_view name) { button.setImage(Image::named(name)); }

}  // namespace plat
