// The member rows: a grid item (an icon over a title, the screen's width
// divided by the page's column count) and a list row (a title between a left
// and a right icon, each reduced to a thumbnail of at most aH(40) points).
#pragma once

#include <memory>

#include "pages/PersonModels.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListCell.h"

class PersonTypeOneCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit PersonTypeOneCollectionViewCell(std::string reuseIdentifier = "PersonTypeOneCollectionViewCell");
  const PersonViewModel& model() const { return model_; }
  void setModel(PersonViewModel model);
  plat::ImageView* imgView() const { return imgView_.get(); }
  plat::Label* myLabel() const { return myLabel_.get(); }

 private:
  PersonViewModel model_;
  std::shared_ptr<plat::ImageView> imgView_;
  std::shared_ptr<plat::Label> myLabel_;
};

class PersonTypeTwoCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit PersonTypeTwoCollectionViewCell(std::string reuseIdentifier = "PersonTypeTwoCollectionViewCell");
  const PersonViewModel& model() const { return model_; }
  void setModel(PersonViewModel model);
  plat::Label* tiLabel() const { return tiLabel_.get(); }
  plat::ImageView* leftImgView() const { return leftImgView_.get(); }
  plat::ImageView* rightImgView() const { return rightImgView_.get(); }

 private:
  // The icon's thumbnail, read on the worker pool; a later model's icon wins.
  void showThumbnail(const std::shared_ptr<plat::ImageView>& view, const std::string& url);
  PersonViewModel model_;
  std::shared_ptr<plat::Label> tiLabel_;
  std::shared_ptr<plat::ImageView> leftImgView_, rightImgView_;
  unsigned generation_ = 0;
};
