/*
 * Restarts an image's clock when the image is set, picks the animation frame from the time elapsed
 * since then, and works out where an image falls in a box.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

#include "platform/foundation/EventLoop.h"

namespace plat {

ImageView::ImageView(ImagePtr image) {
  setUserInteractionEnabled(false);
  setImage(std::move(image));
  if (image_) setFrame(Rect(0, 0, image_->size().width, image_->size().height));
}

void ImageView::setImage(ImagePtr image) {
  image_ = std::move(image);
  startedAt_ = hasMainLoop() ? mainLoop().now() : 0;
  setNeedsDisplay(this);
}

std::size_t ImageView::currentFrameIndex() const {
  if (!image_ || !image_->isAnimated() || !hasMainLoop()) return 0;
  return image_->frameIndexAt(mainLoop().now() - startedAt_);
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

// For a 200 by 100 image in a 100 by 100 box at the origin, sx is 0.5 and sy is 1. AspectFit takes
// 0.5 and gives 100 by 50 at y 25; AspectFill takes 1 and gives 200 by 100 from x -50.
Rect imageRectInBox(Size s, Rect box, ContentMode mode) {
  if (s.width <= 0 || s.height <= 0) return box;
  double sx = box.width() / s.width, sy = box.height() / s.height;
  double k;
  switch (mode) {
    case ContentMode::ScaleToFill:
      return box;
    case ContentMode::AspectFit:
      k = std::min(sx, sy);
      break;
    case ContentMode::AspectFill:
      k = std::max(sx, sy);
      break;
    case ContentMode::Center:
    default:
      k = 1;
      break;
  }
  double w = s.width * k, h = s.height * k;
  return Rect(box.midX() - w / 2, box.midY() - h / 2, w, h);
}

}  // namespace plat
