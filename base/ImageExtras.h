// Images made from a colour, tinted, and thumbnails decoded from data.
#pragma once

#include <string_view>

#include "platform/ui/Image.h"

class ImageExtras {
 public:
  // How the image is drawn over the tint colour (Porter-Duff and the usual
  // separable modes of the phone's drawing).
  enum class BlendMode { Normal, Multiply, SourceIn, SourceAtop, DestinationIn };

  // 1 x 1 point at scale 1, filled with the colour.
  static plat::ImagePtr imageWithColor(plat::Color color);
  // The image's shape in the tint colour.
  static plat::ImagePtr imageWithTintColor(const plat::ImagePtr& image, plat::Color color) {
    return imageWithTintColor(image, color, BlendMode::DestinationIn);
  }
  // At the screen's scale: the colour filled, the image drawn over it with the
  // mode, then (for any other mode than DestinationIn) once more with
  // DestinationIn, so only the image's shape stays. Nothing for no image.
  static plat::ImagePtr imageWithTintColor(const plat::ImagePtr& image, plat::Color color, BlendMode blendMode);

  // A thumbnail of the first image of the data whose longer side is at most
  // maxPixelSize points (never enlarged), at the screen's scale. Nothing for
  // no or empty data, undecodable data, or a size that is not above 0.
  static plat::ImagePtr getThumImgOfImgIOWithData(std::string_view data, double withMaxPixelSize);
};
