/*
 * Splits a button's content at 60 per cent of its height, centring the image in the upper part
 * when there is a title, and offsets both results by the content's own origin.
 */
#include "frames/GXCustomButton.h"

plat::Rect GXCustomButton::imageRectForContentRect(plat::Rect content) const {
  const double W = content.width(), H = content.height();
  const bool hasTitle = !currentTitle().empty();
  plat::Rect r;
  if (imageSize_.width != 0 && imageSize_.height != 0) {
    // With a title, an image 24 high in a content 49 high starts at (49 - 19.6 - 24) / 2 = 2.7.
    const double t = hasTitle ? static_cast<double>(0.4f * static_cast<float>(H)) : 0;
    r = plat::Rect((W - imageSize_.width) / 2, (H - t - imageSize_.height) / 2, imageSize_.width, imageSize_.height);
  } else if (hasTitle) {
    r = plat::Rect((W - 24) / 2, (0.6 * H - 24) / 2 + 4.5, 24, 24);
  } else {
    r = plat::Rect((W - 24) / 2, (H - 24) / 2 + 4.5, 30, 30);
  }
  return plat::Rect(content.x() + r.x(), content.y() + r.y(), r.width(), r.height());
}

plat::Rect GXCustomButton::titleRectForContentRect(plat::Rect content) const {
  if (!currentImage()) return content;
  const double W = content.width(), H = content.height();
  return plat::Rect(content.x(), content.y() + 0.6 * H + 1, W, H - 0.6 * H);
}
