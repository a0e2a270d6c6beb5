/*
 * Draws the home page's picture blocks from their models, either into views that a cell builds
 * once and refills, or into views added afresh by a draw call. In the second case setModel only
 * stores the model, so the draw call must come after it, and after the cell has its final size
 * where the layout reads bounds. A tap travels from the slide or tile to its cell, which forwards
 * it to a weakly held delegate if that still exists. Lengths go mostly through aW and aH, but some
 * are used as given, so check which unit a value is in before passing it on.
 */
#include "pages/BannerGridCells.h"

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "pages/CellText.h"
#include "pages/NativeLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

namespace {
// The inset of a view's layout margins (the platform's default).
constexpr double kLayoutMargin = 8;
}  // namespace

// Banner.

PageScrollCollectionViewCell::PageScrollCollectionViewCell(std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier)) {
  cycleScrollView_ = plat::View::make<plat::ImageCarousel>(Rect());
  cycleScrollView_->loadImage = [](const std::shared_ptr<plat::ImageView>& view, const std::string& url) {
    CellText::loadImage(view, url);
  };
  // The callback holds a bare pointer to this cell, which works because the cell owns the
  // carousel; a carousel kept alive elsewhere must not call it after the cell is gone.
  cycleScrollView_->didSelectItemAtIndex = [this](int index) { didSelectItemAtIndex(index); };
  contentView()->addSubview(cycleScrollView_);
}

// The carousel starts with an empty frame and gets its size here: the full screen width, whatever
// the cell's own width, and the model's height scaled by aH.
void PageScrollCollectionViewCell::setModel(PageScrollModel model) {
  model_ = std::move(model);
  cycleScrollView_->setFrame(Rect(0, 0, NativeLayout::screenWidth(), aH(model_.height)));
  cycleScrollView_->setImageURLs(model_.imageArray);
}

// The index counts slides of imageArray but is used on itmeModelArray, a separate list, so the
// upper bound matters. With three images and two items, a tap on slide 2 does nothing.
void PageScrollCollectionViewCell::didSelectItemAtIndex(int index) {
  auto d = delegate_.lock();
  if (!d || index < 0 || static_cast<std::size_t>(index) >= model_.itmeModelArray.size()) return;
  d->didSelectQuartetViewItem(model_.itmeModelArray[static_cast<std::size_t>(index)]);
}

// Icon grid.

void NavigationItemView::drawViewWithImage(const std::string& url, const std::string& text, double cornerRadius,
                                           double fontSize, plat::Color textColour, double imageHeight,
                                           double imageWidth) {
  const Rect b = bounds();
  auto image = plat::View::make<plat::ImageView>();
  const double w = aW(imageWidth), h = aH(imageHeight);
  // Centres the picture across the view and puts its middle aH(8) above the view's middle, leaving
  // room for the title. If aW and aH returned their argument unchanged, a 40 by 40 picture in an
  // 80 by 100 view would lie at x 20, y 22 and end at 62; the title would then run from 64 to 94.
  image->setFrame(Rect((b.width() - w) / 2, b.height() / 2 - aH(8) - h / 2, w, h));
  // The radius is a fraction of aW(50), not of the picture's size: 0.5 rounds a picture of aW(50)
  // on each side to a circle.
  image->setCornerRadius(aW(50) * cornerRadius);
  image->setClipsToBounds(true);
  addSubview(image);
  CellText::loadImage(image, url);
  auto label =
      plat::View::make<plat::Label>(Rect(0, image->frame().maxY() - kLayoutMargin + aH(10), b.width(), aH(30)));
  label->setText(text);
  label->setTextColor(textColour);
  label->setFont(fontSize);
  label->setTextAlignment(plat::TextAlignment::Center);
  addSubview(label);
}

// Adds a new item view on each call and removes nothing, so the content view of a reused cell has
// to be emptied first or the icons pile up.
void NavigationCollectionViewCell::drawNavigationView() {
  auto item = plat::View::make<NavigationItemView>(Rect(0, 0, model_.itemWidth, model_.itemHeight));
  // The model gives the corner as a percentage: 50 becomes 0.5, the fraction that
  // drawViewWithImage expects.
  const double corner = static_cast<double>(ConfigValue::integer(plat::Value(model_.cornerRadius))) * 0.01;
  const plat::Color colour =
      ColorExtras::colorWithHexString_alpha(plat::Value(model_.titlecolor), 1).value_or(plat::Color::black());
  // Height goes before width here, the reverse of MultiMapItemView's method of the same name; both
  // are doubles, so a swap would compile.
  item->drawViewWithImage(model_.imgurl, model_.title, corner, ConfigValue::real(plat::Value(model_.titlesize)), colour,
                          model_.height, model_.width);
  contentView()->addSubview(item);
}

// Goods picture.

GoodsViewCollectionViewCell::GoodsViewCollectionViewCell(std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier)) {
  // These views are made once and stay for the cell's whole life; setModel only overwrites their
  // contents. Clearing the content view would detach them, and nothing adds them again.
  imgView_ = plat::View::make<plat::ImageView>();
  nameLabel_ = plat::View::make<plat::Label>();
  descriptionLabel_ = plat::View::make<plat::Label>();
  descriptionLabel_->setTextColor(plat::Color::black());
  descriptionLabel_->setFont(14);
  contentView()->addSubview(imgView_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(descriptionLabel_);
}

void GoodsViewCollectionViewCell::setModel(GoodsViewModel model) {
  model_ = std::move(model);
  config();
}

// With unscaled lengths and a 375 wide screen, the picture spans x 6 to 86, and both texts start
// at 92 and are 213 wide, leaving 70 free on the right. The lines run from 12 to 42 and from 48 to
// 78, within the picture's height of 10 to 90.
void GoodsViewCollectionViewCell::config() {
  const double W = NativeLayout::screenWidth();
  imgView_->setFrame(Rect(aW(6), aH(10), aW(80), aH(80)));
  nameLabel_->setFrame(Rect(imgView_->frame().maxX() + aW(6), aH(12), W - aW(162), aH(30)));
  descriptionLabel_->setFrame(
      Rect(imgView_->frame().maxX() + aW(6), nameLabel_->frame().maxY() + aH(6), nameLabel_->frame().width(), aH(30)));
  CellText::loadImage(imgView_, model_.imgurl);
  nameLabel_->setText(model_.title);
  nameLabel_->setFont(14);
  nameLabel_->setTextColor(plat::Color::black());
  descriptionLabel_->setText(model_.subtitle);
}

// Mosaics.

MultiMapItemView::MultiMapItemView() : MultiMapItemView(Rect()) {}

MultiMapItemView::MultiMapItemView(Rect frame) : View(frame) {
  // A tap opens the picture; a touch that becomes a scroll does not.
  addGestureRecognizer(plat::GestureRecognizer::make<plat::TapGestureRecognizer>([this](plat::GestureRecognizer&) {
    // The link is read when the tap comes, so it is the one from the latest drawing; without a
    // delegate the tap is dropped.
    if (delegate_) delegate_->didSelectMultiMapViewItem(link_);
  }));
}

// Takes the picture's size as final, without scaling, while the font size is scaled by aW. The
// title lies over the picture, its lower edge 8 above the picture's: with a height of 100 and an
// unscaled 20 for the label, it covers 72 to 92.
void MultiMapItemView::drawViewWithImage(const std::string& url, const std::string& text, double imageWidth,
                                         double imageHeight, const std::string& link, double fontSize,
                                         const std::string& titleColour) {
  const Rect b = bounds();
  auto image = plat::View::make<plat::ImageView>(Rect((b.width() - imageWidth) / 2, 0, imageWidth, imageHeight));
  image->setClipsToBounds(true);
  addSubview(image);
  CellText::loadImage(image, url);
  auto label =
      plat::View::make<plat::Label>(Rect(0, image->frame().maxY() - kLayoutMargin - aH(20), b.width(), aH(20)));
  label->setText(text);
  label->setTextColor(NativeLayout::colour(titleColour));
  label->setFont(aW(fontSize));
  label->setTextAlignment(plat::TextAlignment::Center);
  addSubview(label);
  link_ = link;
}

void MapCollectionViewCell::drawPicture(const MapItemModel& item, Rect frame) {
  auto view = plat::View::make<MultiMapItemView>(frame);
  view->drawViewWithImage(item.imgurl, item.title, frame.width(), frame.height(), item.link, item.titlesize,
                          item.titlecolor);
  // The tile gets a bare pointer to this cell, so it must not outlive the cell whose content view
  // holds it.
  view->setDelegate(this);
  contentView()->addSubview(view);
}

void FourMapCollectionViewCell::drawNavigationView() {
  // Draws nothing unless there are exactly four pictures; a fifth one empties the block too.
  if (model_.itemModelArray.size() != 4) return;
  // Two columns of half the cell's own width.
  const double w = bounds().width() / 2, h = aH(100);
  // The remainder gives the column and the quotient the row, so picture 2 starts the second row.
  // Two rows of aH(100) fill the aH(200) that BlockCells::sizeOfRow reserves.
  for (std::size_t i = 0; i < 4; ++i)
    drawPicture(model_.itemModelArray[i], Rect(w * static_cast<double>(i % 2), h * static_cast<double>(i / 2), w, h));
}

void FourMapCollectionViewCell::didSelectMultiMapViewItem(const std::string& link) {
  if (auto d = delegate_.lock()) d->didSelectFourMapViewItem(link);
}

void ThreeMapCollectionViewCell::drawNavigationView() {
  // Fewer than three pictures draw nothing; unlike the four-picture block, extra ones are ignored
  // and the first three are shown.
  if (model_.itemModelArray.size() <= 2) return;
  const float w = static_cast<float>(bounds().width() / 2), h = static_cast<float>(aH(100));
  const bool left = model_.type == "img3left";
  // For "img3left" pictures 0 and 1 are stacked on the left and picture 2 is the tall one on the
  // right. For other types picture 0 is tall on the left, with 1 and 2 stacked on the right. With
  // w 180 and h 100, the tall right frame is x 180, y 0, 180 by 200.
  const Rect frames[3] = {left ? Rect(0, 0, w, h) : Rect(0, 0, w, 2 * h), left ? Rect(0, h, w, h) : Rect(w, 0, w, h),
                          left ? Rect(w, 0, w, 2 * h) : Rect(w, h, w, h)};
  for (std::size_t i = 0; i < 3; ++i) drawPicture(model_.itemModelArray[i], frames[i]);
}

void ThreeMapCollectionViewCell::didSelectMultiMapViewItem(const std::string& link) {
  if (auto d = delegate_.lock()) d->didSelectThreeMapViewItem(link);
}

// Image row.

ImgRowCollectionViewCell::ImgRowCollectionViewCell(std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier)) {
  imgView_ = plat::View::make<plat::ImageView>(contentView()->bounds());
  imgView_->setBackgroundColor(plat::Color{1, 0, 0, 1});
  // The picture follows the cell, also when a reused cell takes another size.
  imgView_->setAutoresizingMask(plat::AutoresizeFill);
  contentView()->addSubview(imgView_);
}

void ImgRowCollectionViewCell::setModel(ImgRowItemsModel model) {
  model_ = std::move(model);
  // Fits the picture to the present content size at once, so a new model does not depend on a
  // later resize.
  imgView_->setFrame(contentView()->bounds());
  CellText::loadImage(imgView_, model_.img, plat::Image::named("defaultImage.png"));
}
