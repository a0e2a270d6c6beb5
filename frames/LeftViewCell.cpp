/*
 * Builds the row's four subviews once and places them by arithmetic from the bounds on each layout
 * pass, so setTitleLeft only has to store the gap and ask for a new layout.
 */
#include "frames/LeftViewCell.h"

#include <algorithm>

LeftViewCell::LeftViewCell() : plat::TableViewCell("cell") {
  setBackgroundColor(plat::Color::clear());
  setSelectedBackgroundColor(plat::Color::white().withAlpha(0.15));
  myImageView_ = plat::View::make<plat::ImageView>();
  myImageView_->setContentMode(plat::ContentMode::AspectFit);
  nameLabel_ = plat::View::make<plat::Label>();
  rightImageView_ = plat::View::make<plat::ImageView>();
  rightImageView_->setContentMode(plat::ContentMode::AspectFit);
  lineView_ = plat::View::make();
  lineView_->setUserInteractionEnabled(false);
  for (const plat::ViewPtr& v :
       {plat::ViewPtr(myImageView_), plat::ViewPtr(nameLabel_), plat::ViewPtr(rightImageView_), lineView_})
    contentView()->addSubview(v);
}

void LeftViewCell::layoutSubviews() {
  contentView()->setFrame(bounds());
  const plat::Rect b = bounds();
  myImageView_->setFrame(plat::Rect(kIconLeft, (b.height() - kIconSize) / 2, kIconSize, kIconSize));
  const double titleX = kIconLeft + kIconSize + titleLeft_;
  const double rightX = b.width() - kRightInset - kRightImageSize;
  rightImageView_->setFrame(plat::Rect(rightX, (b.height() - kRightImageSize) / 2, kRightImageSize, kRightImageSize));
  // At width 300 and the default gap the title starts at 20 + 24 + 10 = 54 and the trailing image
  // at 269, which leaves 269 - 8 - 54 = 207 for the label. In a very narrow row the width stops at
  // 0.
  nameLabel_->setFrame(plat::Rect(titleX, 0, std::max(0.0, rightX - 8 - titleX), b.height()));
  lineView_->setFrame(plat::Rect(0, b.height() - 1, b.width(), 1));
}
