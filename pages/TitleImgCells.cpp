/*
 * Builds and lays out the titled picture cell. drawNavigationView makes the heading, pictures,
 * subtitle and tap buttons from the model, and layoutBody then gives them their frames. Each
 * icon's load ends in iconLoaded, which resizes the icon and runs layoutBody again, since the
 * title and the squares are placed from the icons' frames. clickAction turns a button back into an
 * item of the model and hands its link to tapped, which the subclass sends on. The model must be
 * set before drawing.
 */
#include "pages/TitleImgCells.h"

#include "pages/CellText.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/Log.h"
#include "services/ImageManager.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

void TitleImgCell::drawNavigationView() {
  const Rect b = bounds();
  // Drops the last draw's views from both lists, so that layoutBody places just the new ones.
  pictures_.clear();
  buttons_.clear();
  leftIcon_ = plat::View::make<plat::ImageView>(Rect(aW(10), aH(10), aW(20), aH(20)));
  rightIcon_ = plat::View::make<plat::ImageView>(Rect(b.width() - aW(10) - aW(20), aH(10), aW(20), aH(20)));
  title_ = plat::View::make<plat::Label>();
  title_->setText(model_.title);
  title_->setFont(aW(model_.titlesize));
  title_->setTextColor(NativeLayout::colour(model_.titlecolor));
  contentView()->addSubview(leftIcon_);
  contentView()->addSubview(rightIcon_);
  contentView()->addSubview(title_);
  // The load may finish after the cell is gone, so the completion holds it weakly and then does
  // nothing.
  std::weak_ptr<TitleImgCell> weak = std::static_pointer_cast<TitleImgCell>(shared_from_this());
  for (bool left : {true, false}) {
    auto icon = left ? leftIcon_ : rightIcon_;
    RemoteImageView::setImageWithURL(
        icon, left ? model_.imgleft : model_.imgright, nullptr, {},
        [weak, icon, left](plat::ImagePtr, std::optional<plat::HttpError>, ImageCacheType) {
          if (auto self = weak.lock()) self->iconLoaded(icon, left);
        });
  }

  const int n = pictureCount();
  const bool enough = static_cast<int>(model_.itemModelArray.size()) >= n;
  // Squares are built only when there is an item for each: a three-square cell with two items
  // shows just its heading and subtitle. The single picture is made even without items and then
  // stays blank.
  if (n == 1 || enough) {
    for (int i = 0; i < n; ++i) {
      auto picture = plat::View::make<plat::ImageView>();
      picture->setContentMode(plat::ContentMode::ScaleToFill);
      if (n > 1) picture->setBackgroundColor(plat::Color{1, 0, 0, 1});
      contentView()->addSubview(picture);
      if (!model_.itemModelArray.empty())
        CellText::loadImage(picture, model_.itemModelArray[static_cast<std::size_t>(i)].imgurl);
      pictures_.push_back(picture);
      if (n > 1) {
        auto button = plat::View::make<plat::Button>();
        // The tag carries the item's index to clickAction: the third square gets 1002, which
        // becomes index 2 there.
        button->setTag(1000 + i);
        button->addTarget(plat::ControlEvent::TouchUpInside,
                          [this](plat::Control& c) { clickAction(static_cast<plat::Button&>(c)); });
        contentView()->addSubview(button);
        buttons_.push_back(button);
      }
    }
  }
  subtitle_ = plat::View::make<plat::Label>();
  subtitle_->setText(model_.subtitle);
  subtitle_->setFont(aW(model_.subtitlesize));
  subtitle_->setTextColor(NativeLayout::colour(model_.subtitlecolor));
  contentView()->addSubview(subtitle_);
  if (n == 1) {
    // The tap button lies over the picture, added last.
    auto button = plat::View::make<plat::Button>();
    button->addTarget(plat::ControlEvent::TouchUpInside,
                      [this](plat::Control& c) { clickAction(static_cast<plat::Button&>(c)); });
    contentView()->addSubview(button);
    buttons_.push_back(button);
  }
  layoutBody();
}

// An icon that has loaded takes its picture's size (at most aH(20) high) and
// centres on the title line; a missing one collapses to nothing.
void TitleImgCell::iconLoaded(const std::shared_ptr<plat::ImageView>& icon, bool left) {
  // A load that ends after a redraw belongs to an icon no longer in use and must not move the new
  // ones.
  if (icon != (left ? leftIcon_ : rightIcon_)) return;
  plat::Size size;
  if (const plat::ImagePtr& image = icon->image()) {
    size = image->size();
    if (size.height > aH(20) && size.height > 0) size = {aH(20) * size.width / size.height, aH(20)};
  }
  const Rect f = icon->frame();
  // The left icon keeps its left edge and the right icon its right edge, so both stay at their
  // margins whatever their width.
  const double x = left ? f.x() : f.maxX() - size.width;
  icon->setFrame(Rect(x, (aH(20) - size.height) / 2 + aH(15), size.width, size.height));
  layoutBody();
}

void TitleImgCell::layoutBody() {
  const Rect b = bounds();
  const double W = NativeLayout::screenWidth();
  const Rect li = leftIcon_->frame(), ri = rightIcon_->frame();
  title_->setFrame(Rect(li.maxX(), aH(10), std::max(0.0, ri.x() - aW(10) - li.maxX()), aH(30)));
  const int n = pictureCount();
  if (n == 1) {
    const double w = W - aW(30);
    const Rect picture(aW(10), title_->frame().maxY() + aH(10), w, w / 2);
    if (!pictures_.empty()) pictures_[0]->setFrame(picture);
    // The tap button covers the picture it opens.
    if (!buttons_.empty()) buttons_[0]->setFrame(picture);
    subtitle_->setFrame(Rect(aW(10), picture.maxY(), std::max(0.0, b.width() - 2 * aW(10)), aH(30)));
    return;
  }
  // The side comes from the screen width. If aW left numbers unchanged, a width of 320 would give
  // two squares of 140, at x 10 and 160, or three of 90, at 10, 110 and 210.
  const double s = n == 2 ? (W - aW(40)) / 2 : (W - aW(50)) / 3;
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    const double x = aW(10) * static_cast<double>(i + 1) + s * static_cast<double>(i);
    const Rect frame(x, li.maxY() + aH(10), s, s);
    pictures_[i]->setFrame(frame);
    buttons_[i]->setFrame(frame);
  }
  // Uses the side, not a picture's frame, so the subtitle keeps its place even when no squares
  // were built.
  subtitle_->setFrame(Rect(aW(10), li.maxY() + s + aH(10), std::max(0.0, b.width() - 2 * aW(10)), aH(30)));
}

void TitleImgCell::clickAction(plat::Button& button) {
  const auto& items = model_.itemModelArray;
  if (pictureCount() == 1) {
    if (!items.empty()) tapped(items[0].link);
    return;
  }
  if (pictureCount() == 3) plat::logf("%ld", static_cast<long>(button.tag()));
  // Undoes the tag set in drawNavigationView; the check below ignores a tag that matches no item.
  const int index = button.tag() - 1000;
  if (index >= 0 && static_cast<std::size_t>(index) < items.size()) tapped(items[static_cast<std::size_t>(index)].link);
}
