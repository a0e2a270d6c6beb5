/*
 * Keeps an optional image view behind the bar's other subviews and filters hit tests so that
 * touches on the bare bar can pass through.
 */
#include "frames/CustomNavBar.h"

void CustomNavBar::setBackgroundImage(plat::ImagePtr image) {
  if (!image) {
    if (background_) background_->removeFromSuperview();
    background_.reset();
    return;
  }
  if (!background_) {
    background_ = plat::View::make<plat::ImageView>(bounds());
    background_->setAutoresizingMask(plat::AutoresizeFill);
    // Index 0 keeps the image behind subviews added earlier.
    insertSubviewAt(background_, 0);
  }
  background_->setImage(std::move(image));
}

plat::View* CustomNavBar::hitTest(plat::Point pointInSelf) {
  plat::View* hit = plat::View::hitTest(pointInSelf);
  if (!canTouch_ && (hit == this || hit == background_.get())) return nullptr;
  return hit;
}
