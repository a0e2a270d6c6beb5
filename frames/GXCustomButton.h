// One button of the tab bar: an image over a title. `function` is the button's
// function code, or "indexUrl" for a tab that shows a page; `imageSize` is the
// size the image is drawn at (the bar sets 24 x 24).
#pragma once

#include <string>

#include "platform/ui/Button.h"

class GXCustomButton : public plat::Button {
 public:
  static constexpr const char* kPageTab = "indexUrl";

  using plat::Button::Button;

  const std::string& function() const { return function_; }
  void setFunction(std::string f) { function_ = std::move(f); }
  plat::Size imageSize() const { return imageSize_; }
  void setImageSize(plat::Size s) { imageSize_ = s; }

  // The image centred above the title (the title takes the lower 40 per cent);
  // without an image the title takes the whole button.
  plat::Rect imageRectForContentRect(plat::Rect content) const override;
  plat::Rect titleRectForContentRect(plat::Rect content) const override;

 private:
  std::string function_;
  plat::Size imageSize_;
};
