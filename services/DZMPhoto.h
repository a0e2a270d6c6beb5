// One picture of the photo browser: where it loads from, or a picture already
// in memory, and the view on the calling page that showed it (for the opening
// animation). The browser's pages set its position and flags.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

class DZMPhotoPageController;
class DZMPhotoView;

class DZMPhoto {
 public:
  std::string url;
  plat::ImagePtr image;
  std::weak_ptr<plat::ImageView> imageView;

  long index() const { return index_; }
  bool isFirst() const { return isFirst_; }
  bool isSave() const { return isSave_; }

 private:
  friend class DZMPhotoPageController;
  friend class DZMPhotoView;
  long index_ = 0;
  bool isFirst_ = false;
  bool isSave_ = false;
};

using DZMPhotoPtr = std::shared_ptr<DZMPhoto>;
