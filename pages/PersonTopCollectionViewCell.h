// The member page's header: the background picture or colour, the avatar and
// name of the logged-in user (or the login button), the logout button of the
// centred layout, the site's top image buttons and tag buttons, and the
// horizontal strip of buttons with badges below the avatar.
#pragma once

#include <memory>
#include <vector>

#include "pages/PersonModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The header's owner: the login and logout buttons report to it.
class PersonTopCollectionViewCellDelegate {
 public:
  virtual ~PersonTopCollectionViewCellDelegate() = default;
  virtual void loginAction(plat::Control& sender) = 0;
  virtual void quitAction(plat::Control& sender) = 0;
};

// One item of the strip: an icon, two text lines and a badge.
class PersonTopBtnsCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit PersonTopBtnsCollectionViewCell(std::string reuseIdentifier = "PersonTopBtnsCollectionViewCell");
  const PersonBtnsModel& model() const { return model_; }
  void setModel(PersonBtnsModel model);
  plat::ImageView* imgView() const { return imgView_.get(); }
  plat::Label* titleLabel1() const { return titleLabel1_.get(); }
  plat::Label* titleLabel2() const { return titleLabel2_.get(); }
  plat::Label* badgeLabel() const { return badgeLabel_.get(); }

 private:
  void drawCellView();
  void setConstraint();
  PersonBtnsModel model_;
  std::shared_ptr<plat::ImageView> imgView_;
  std::shared_ptr<plat::Label> titleLabel1_, titleLabel2_, badgeLabel_;
  bool drawn_ = false;
};

// The strip: four items to its width, scrolling sideways when there are more.
class PersonTopCollectionView : public plat::View {
 public:
  explicit PersonTopCollectionView(plat::Rect frame);
  const std::vector<PersonBtnsModel>& dataArray() const { return dataArray_; }
  void setDataArray(std::vector<PersonBtnsModel> array);
  plat::CollectionView* collectionView() const { return collectionView_.get(); }
  const char* kind() const override { return "PersonTopCollectionView"; }

 private:
  void setupUI();
  std::shared_ptr<plat::CollectionView> collectionView_;
  std::vector<PersonBtnsModel> dataArray_;
};

class PersonTopCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit PersonTopCollectionViewCell(std::string reuseIdentifier = "PersonTopCollectionViewCell");

  void setDelegate(std::weak_ptr<PersonTopCollectionViewCellDelegate> d) { delegate_ = std::move(d); }
  const PersonTopModel& model() const { return model_; }
  // Background, login state, and the model's buttons and strip built anew.
  void setModel(PersonTopModel model);

  void loginAction(plat::Control& sender);
  void quitAction(plat::Control& sender);
  void topBtnFuntion(plat::Control& sender);
  void usignBtnFuntion(plat::Control& sender);

  plat::ImageView* imgView() const { return imgView_.get(); }
  plat::ImageView* headImgView() const { return headImgView_.get(); }
  plat::Label* nameLabel() const { return nameLabel_.get(); }
  plat::Button* loginBtn() const { return loginBtn_.get(); }
  plat::Button* quitBtn() const { return quitBtn_.get(); }  // none outside the centred layout
  const std::vector<std::shared_ptr<plat::Button>>& topButtons() const { return topButtons_; }
  const std::vector<std::shared_ptr<plat::Button>>& tagButtons() const { return tagButtons_; }
  PersonTopCollectionView* strip() const { return strip_.get(); }

  // The strip's bottom: the header item reaches it when the strip has items.
  static double stripBottom();

 private:
  void drawPersonTop();
  void applyLoginState();
  void setupUI();
  std::weak_ptr<PersonTopCollectionViewCellDelegate> delegate_;
  PersonTopModel model_;
  std::shared_ptr<plat::ImageView> imgView_, headImgView_;
  std::shared_ptr<plat::Label> nameLabel_;
  std::shared_ptr<plat::Button> loginBtn_, quitBtn_;
  std::vector<std::shared_ptr<plat::Button>> topButtons_, tagButtons_;
  std::shared_ptr<PersonTopCollectionView> strip_;
};
