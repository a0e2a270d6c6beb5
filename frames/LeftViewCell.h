// A row of the side menu, 51 points high: the icon at the left, the title after
// it (titleLeft is the gap between them; -24 puts the title in the icon's
// place), a trailing image at the right and a one-point line along the bottom.
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListCell.h"

class LeftViewCell : public plat::TableViewCell {
 public:
  static constexpr double kRowHeight = 51;
  static constexpr double kIconLeft = 20, kIconSize = 24, kTitleGap = 10;
  static constexpr double kRightImageSize = 16, kRightInset = 15;

  LeftViewCell();

  plat::ImageView* myImageView() const { return myImageView_.get(); }
  plat::Label* nameLabel() const { return nameLabel_.get(); }
  plat::ImageView* rightImageView() const { return rightImageView_.get(); }
  plat::View* lineView() const { return lineView_.get(); }
  double titleLeft() const { return titleLeft_; }
  void setTitleLeft(double constant) {
    titleLeft_ = constant;
    setNeedsLayout();
  }

  void layoutSubviews() override;
  const char* kind() const override { return "LeftViewCell"; }

 private:
  std::shared_ptr<plat::ImageView> myImageView_, rightImageView_;
  std::shared_ptr<plat::Label> nameLabel_;
  plat::ViewPtr lineView_;
  double titleLeft_ = kTitleGap;
};
