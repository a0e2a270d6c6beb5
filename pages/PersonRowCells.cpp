/*
 * Fills the two kinds of member row from a PersonViewModel: the constructors place the views at
 * default sizes, and setModel lays them out again for each model a reused cell is given. The grid
 * item derives its square icon from the model's column count. The list row reads its icons away
 * from the main thread, and generation_ ties each result to the setModel call that asked for it,
 * so it has to be raised before new thumbnails are requested.
 */
#include "pages/PersonRowCells.h"

#include <cmath>

#include "pages/CellText.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/EventLoop.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

PersonTypeOneCollectionViewCell::PersonTypeOneCollectionViewCell(std::string reuseIdentifier)
    : plat::CollectionViewCell(std::move(reuseIdentifier)) {
  const double s = NativeLayout::screenWidth() / 4;
  imgView_ = plat::View::make<plat::ImageView>(Rect(0, 0, s, s));
  myLabel_ = plat::View::make<plat::Label>(Rect(0, s, s, aH(30)));
  myLabel_->setTextAlignment(plat::TextAlignment::Center);
  myLabel_->setFont(aW(14));
  contentView()->addSubview(imgView_);
  contentView()->addSubview(myLabel_);
}

void PersonTypeOneCollectionViewCell::setModel(PersonViewModel model) {
  model_ = std::move(model);
  imgView_->setImage(nullptr);
  CellText::loadImage(imgView_, model_.imgurl);
  myLabel_->setText(model_.title);
  if (model_.num < 1) return;  // the page never hands a count below 1
  // With 4 columns on a 400-point screen the icon is 100 by 100 and the title starts at y = 100,
  // which fills the item size the page gives this row type.
  const double s = NativeLayout::screenWidth() / model_.num;
  imgView_->setFrame(Rect(0, 0, s, s));
  myLabel_->setFrame(Rect(0, s, s, aH(30)));
}

PersonTypeTwoCollectionViewCell::PersonTypeTwoCollectionViewCell(std::string reuseIdentifier)
    : plat::CollectionViewCell(std::move(reuseIdentifier)) {
  const double W = NativeLayout::screenWidth();
  tiLabel_ = plat::View::make<plat::Label>();
  tiLabel_->setFont(aW(14));
  leftImgView_ = plat::View::make<plat::ImageView>(Rect(aW(10), aH(5), aW(40), aH(40)));
  rightImgView_ = plat::View::make<plat::ImageView>(Rect(W - aW(50), aH(5), aW(40), aH(40)));
  tiLabel_->setFrame(Rect(aW(10), aH(5), aW(100), aH(40)));
  contentView()->addSubview(tiLabel_);
  contentView()->addSubview(leftImgView_);
  contentView()->addSubview(rightImgView_);
}

void PersonTypeTwoCollectionViewCell::showThumbnail(const std::shared_ptr<plat::ImageView>& view,
                                                    const std::string& url) {
  const unsigned generation = generation_;
  std::weak_ptr<plat::ImageView> weakView = view;
  std::weak_ptr<plat::View> weakCell = weak_from_this();
  const double side = std::floor(aH(40));
  plat::dispatchBackground([url, side, weakView, weakCell, generation, this] {
    plat::ImagePtr image = CellText::thumbnail(url, side);
    plat::dispatchMain([image, weakView, weakCell, generation, this] {
      // The raw this is used only once the cell is locked, so a cell destroyed during the read is
      // left alone.
      auto cell = weakCell.lock();
      auto v = weakView.lock();
      // A reused cell shows its newer model's icon, not this one.
      if (cell && v && generation_ == generation) v->setImage(image);
    });
  });
}

void PersonTypeTwoCollectionViewCell::setModel(PersonViewModel model) {
  model_ = std::move(model);
  // One step per model, not per icon: both thumbnails requested below carry the same number, while
  // those still on their way for the previous model no longer match.
  ++generation_;
  const double W = NativeLayout::screenWidth();
  tiLabel_->setText(model_.title);
  tiLabel_->setFrame(Rect(aW(10), aH(5), aW(100), aH(40)));
  leftImgView_->setImage(nullptr);
  rightImgView_->setImage(nullptr);
  if (!model_.imgleft.empty()) {
    leftImgView_->setFrame(Rect(aW(10), aH(5), aW(model_.imgleftwidth), model_.imgleftheight));
    leftImgView_->setCenter({leftImgView_->center().x, aH(25)});
    showThumbnail(leftImgView_, model_.imgleft);
    // The title moves to the left icon's right edge; without that icon it keeps the x of aW(10)
    // set above, which also undoes a reused cell's shift.
    tiLabel_->setFrame(Rect(leftImgView_->frame().maxX(), aH(5), aW(100), aH(40)));
  }
  if (!model_.imgright.empty()) {
    rightImgView_->setFrame(
        Rect(W - aW(10) - aW(model_.imgrightwidth), aH(5), aW(model_.imgrightwidth), model_.imgrightheight));
    rightImgView_->setCenter({rightImgView_->center().x, aH(25)});
    showThumbnail(rightImgView_, model_.imgright);
  }
}
