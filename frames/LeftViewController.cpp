#include "frames/LeftViewController.h"

void LeftViewController::viewDidLoad() {
  plat::Rect b = view()->bounds();
  contentView_ = plat::View::make(plat::Rect(ContentViewX_, 0, contenViewWidth_, b.height()));
  contentView_->setAutoresizingMask(plat::AutoresizeFlexibleHeight | plat::AutoresizeFlexibleRightMargin);
  // Stands in for the menu's background image until the menu has its content.
  contentView_->setBackgroundColor(plat::Color::rgb(0x3c4650));
  view()->addSubview(contentView_);
}
