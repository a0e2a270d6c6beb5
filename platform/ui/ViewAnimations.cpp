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
  animate(time, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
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

void y_setImage(Button& button, std::string_view name) { button.setImage(Image::named(name)); }

}  // namespace plat
