// Image operations of the face screens: cutting, resizing and encoding frames.
#pragma once

#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

class FaceImageExtras {
 public:
  // The part inside rect (pixels), clipped to the image; nothing when empty.
  static plat::ImagePtr subImageAtRect(const plat::ImagePtr& image, const plat::Rect& rect);
  // JPEG at quality (0-1); PNG when JPEG gives nothing.
  static std::string dataWithCompress(const plat::ImagePtr& image, double quality);
  // Redrawn at that pixel size (bilinear).
  static plat::ImagePtr resizedToSize(const plat::ImagePtr& image, plat::Size size);
  // Longer than 1280 pixels along its main side (height for portrait pictures,
  // width otherwise): scaled to 1280 there, keeping the aspect ratio.
  static plat::ImagePtr resizedFix(const plat::ImagePtr& image);
  // Cut to the aspect ratio of showSize around the face's centre, inside the image.
  static plat::ImagePtr cropImageWithFaceLocation(const plat::ImagePtr& image, const plat::Rect& faceRect,
                                                  plat::Size showSize);
};
