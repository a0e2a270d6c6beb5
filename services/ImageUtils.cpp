/*
 * Maps picture coordinates into the area the picture covers and loads the face screens' pictures
 * from the app bundle.
 */
#include "services/ImageUtils.h"

#include <algorithm>
#include <string>

#include "platform/foundation/Bundle.h"

plat::Point ImageUtils::convertPointFrom(plat::Point point, plat::Size imageSize, plat::Size detectSize) {
  if (imageSize.width <= 0 || imageSize.height <= 0) return point;
  // The larger ratio covers the area, and the overflow is split evenly. A 100 by 200 picture in
  // 300 by 300 gets scale 3 and a y offset of -150, so (50, 100) lands on (150, 150).
  const double s = std::max(detectSize.width / imageSize.width, detectSize.height / imageSize.height);
  return {point.x * s + (detectSize.width - imageSize.width * s) / 2,
          point.y * s + (detectSize.height - imageSize.height * s) / 2};
}

plat::Rect ImageUtils::convertRectFrom(const plat::Rect& rect, plat::Size imageSize, const plat::Rect& detectRect) {
  // Only the size is used, so the result is relative to the area's own corner.
  const plat::Size target = detectRect.size;
  const plat::Point a = convertPointFrom({rect.x(), rect.y()}, imageSize, target);
  const plat::Point b = convertPointFrom({rect.x() + rect.width(), rect.y() + rect.height()}, imageSize, target);
  return plat::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

plat::ImagePtr ImageUtils::getImageResourceForName(std::string_view name) {
  const std::optional<std::string> path =
      plat::Bundle::main().pathForResource(std::string(kResourceBundle) + "/" + std::string(name), "png");
  if (!path) return nullptr;
  return plat::Image::fromFile(*path, 1);
}
