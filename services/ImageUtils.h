// Placing the face screens' viewfinder: points and rectangles of a picture that
// fills a target area aspect-filled (scaled to cover it, centred).
#pragma once

#include <string_view>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

class ImageUtils {
 public:
  // The folder of the face screens' pictures inside the app bundle.
  static constexpr std::string_view kResourceBundle = "FaceResource.bundle";

  static plat::Point convertPointFrom(plat::Point point, plat::Size imageSize, plat::Size detectSize);
  static plat::Rect convertRectFrom(const plat::Rect& rect, plat::Size imageSize, const plat::Rect& detectRect);
  // The PNG picture `name` of the face screens' folder; nothing when absent.
  static plat::ImagePtr getImageResourceForName(std::string_view name);
};
