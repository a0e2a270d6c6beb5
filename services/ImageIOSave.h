// Images and image texts kept in the Caches folder under a name that other
// services choose (the face registration keeps the registered face here). The
// name is one safe file-name component; writes replace a file of that name
// atomically.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Image.h"

class ImageIOSave {
 public:
  // The image as JPEG at quality 0.6, or PNG when JPEG gives nothing.
  static bool writeImage(const plat::ImagePtr& image, const std::string& withName);
  // ASCII text only (a Base64 image text); anything else is not written.
  static bool writeImageStr(const std::string& text, const std::string& withName);
  static plat::ImagePtr readImageWithname(const std::string& name);
  // The text decoded as Base64 (characters outside the alphabet are skipped).
  static plat::ImagePtr readImageStrWithname(const std::string& name);
  // The file that `name` stands for.
  static std::string pathForName(const std::string& name);
  // The bytes writeImage stores for an image.
  static std::string imageData(const plat::ImagePtr& image);
};
