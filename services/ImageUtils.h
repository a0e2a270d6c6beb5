// Placing the face screens' viewfinder: points and rectangles of a picture that
// fills a target area aspect-filled (scaled to cover it, centred).
#pragma once

#include "platform/ui/Geometry.h"

class ImageUtils {
 public:
  static plat::Point convertPointFrom(plat::Point point, plat::Size imageSize, plat::Size detectSize);
  static plat::Rect convertRectFrom(const plat::Rect& rect, plat::Size imageSize, const plat::Rect& detectRect);
};
