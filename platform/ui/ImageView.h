// Shows an image; an animated image plays its frames on the main loop's clock.
// Image views take no touches unless enabled.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace plat {

class ImageView : public View {
 public:
  ImageView() { setUserInteractionEnabled(false); }
  explicit ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }
  explicit ImageView(ImagePtr image);

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  ContentMode contentMode() const { return mode_; }
  void setContentMode(ContentMode m) { assign(mode_, m); }
  // The frame of an animated image showing now.
  std::size_t currentFrameIndex() const;

  Size sizeThatFits(Size space) const override;
  const char* kind() const override { return "ImageView"; }

 private:
  ImagePtr image_;
  ContentMode mode_ = ContentMode::ScaleToFill;
  double startedAt_ = 0;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

// Where an image of `imageSize` lands in `box` under a content mode.
Rect imageRectInBox(Size imageSize, Rect box, ContentMode mode);

}  // namespace plat
