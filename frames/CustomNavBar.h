// The page controller's navigation bar: a plain view with an optional
// background image. With canTouch off, a touch on the bar's own background
// passes through to what lies below; its subviews that take touches still get them.
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class CustomNavBar : public plat::View {
 public:
  using plat::View::View;

  bool canTouch() const { return canTouch_; }
  void setCanTouch(bool c) { canTouch_ = c; }
  // The bar's background image, filling it (none removes it).
  void setBackgroundImage(plat::ImagePtr image);
  plat::ImagePtr backgroundImage() const { return background_ ? background_->image() : nullptr; }

  plat::View* hitTest(plat::Point pointInSelf) override;
  const char* kind() const override { return "CustomNavBar"; }

 private:
  bool canTouch_ = true;
  std::shared_ptr<plat::ImageView> background_;
};
