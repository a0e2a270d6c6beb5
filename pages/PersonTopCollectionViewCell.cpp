/*
 * Builds the header in two layers. The background, avatar, name, login and logout views are made
 * once in the constructor and survive reuse; the image buttons, tags and strip belong to one model
 * and are thrown away and rebuilt by each setModel. What the user sees of the login comes from
 * UserManager, not from the model, so its state has to be set before the cell is filled. The strip
 * is a horizontal collection view of its own, with cells that lay themselves out from their
 * bounds. Login and logout touches go to the delegate, the other buttons find their model entry
 * through their tag.
 */
#include "pages/PersonTopCollectionViewCell.h"

#include <algorithm>

#include "accounts/UserManager.h"
#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "pages/CellText.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "services/ImageManager.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

namespace {

constexpr plat::Color kRed{1, 0, 0, 1};

// A button whose picture comes from an address: an image view over the button
// that lets the touches through to it.
std::shared_ptr<plat::Button> remoteImageButton(Rect frame, const std::string& url) {
  auto button = plat::View::make<plat::Button>(frame);
  auto picture = plat::View::make<plat::ImageView>(Rect(0, 0, frame.width(), frame.height()));
  picture->setUserInteractionEnabled(false);
  picture->setAutoresizingMask(plat::AutoresizeFill);
  button->addSubview(picture);
  CellText::loadImage(picture, url);
  return button;
}

// The logout button draws its picture inset at the top and bottom, fitted.
class QuitButton : public plat::Button {
 public:
  using plat::Button::Button;
  // With an inset of 8 a content height of 40 leaves 24 for the picture, starting 8 lower; a
  // height under 16 gives 0 instead of a negative one.
  Rect imageRectForContentRect(Rect content) const override {
    const double inset = aW(8);
    return plat::Button::imageRectForContentRect(
        Rect(content.x(), content.y() + inset, content.width(), std::max(0.0, content.height() - 2 * inset)));
  }
};

}  // namespace

// Strip item.

PersonTopBtnsCollectionViewCell::PersonTopBtnsCollectionViewCell(std::string reuseIdentifier)
    : plat::CollectionViewCell(std::move(reuseIdentifier)) {}

// Runs once per cell, guarded by drawn_: a second run would add another set of views on top of the
// first.
void PersonTopBtnsCollectionViewCell::drawCellView() {
  imgView_ = plat::View::make<plat::ImageView>();
  titleLabel1_ = plat::View::make<plat::Label>();
  titleLabel2_ = plat::View::make<plat::Label>();
  titleLabel1_->setTextAlignment(plat::TextAlignment::Center);
  titleLabel2_->setTextAlignment(plat::TextAlignment::Center);
  badgeLabel_ = plat::View::make<plat::Label>(Rect(bounds().width() - aW(16), 0, aW(16), aH(16)));
  badgeLabel_->setFont(aW(8));
  badgeLabel_->setHidden(true);
  for (auto v :
       {plat::ViewPtr(imgView_), plat::ViewPtr(titleLabel1_), plat::ViewPtr(titleLabel2_), plat::ViewPtr(badgeLabel_)})
    contentView()->addSubview(v);
  drawn_ = true;
}

void PersonTopBtnsCollectionViewCell::setModel(PersonBtnsModel model) {
  model_ = std::move(model);
  // Drawn on first use: a registered cell gets its frame when it is dequeued.
  if (!drawn_) drawCellView();
  setConstraint();
}

void PersonTopBtnsCollectionViewCell::setConstraint() {
  const double w = bounds().width();
  const PersonBtnsModel& m = model_;
  imgView_->setFrame(Rect(0, 0, aW(m.width), aH(m.height)));
  // Only the x moves; the picture keeps its top at 0. Each label below starts at the bottom of the
  // view before it, so the frames must be set in this order.
  imgView_->setCenter({w / 2, imgView_->center().y});
  imgView_->setImage(nullptr);
  CellText::loadImage(imgView_, m.img);
  titleLabel1_->setFrame(Rect(0, imgView_->frame().maxY(), w, aH(m.size)));
  titleLabel1_->setText(m.txt);
  titleLabel1_->setTextColor(NativeLayout::colour(m.color));
  titleLabel1_->setFont(aW(m.size));
  titleLabel2_->setFrame(Rect(0, titleLabel1_->frame().maxY(), w, aH(m.size1)));
  titleLabel2_->setText(m.txt1);
  titleLabel2_->setTextColor(NativeLayout::colour(m.color1));
  titleLabel2_->setFont(aW(m.size1));
  badgeLabel_->setFrame(Rect(w - aW(16), 0, aW(16), aH(16)));
  // The text itself is compared, not its value: "3" shows, "0" hides, and "00" would still show.
  const bool badge = m.badge && *m.badge != "0";
  badgeLabel_->setHidden(!badge);
  badgeLabel_->setText(badge ? *m.badge : std::string());
  if (badge) {
    badgeLabel_->setTextAlignment(plat::TextAlignment::Center);
    badgeLabel_->setTextColor(plat::Color::white());
    badgeLabel_->setBackgroundColor(kRed);
    // Half of the badge's height of aH(16), which rounds its ends fully.
    badgeLabel_->setCornerRadius(aH(8));
    badgeLabel_->setClipsToBounds(true);
  }
}

// Strip.

PersonTopCollectionView::PersonTopCollectionView(Rect frame) : plat::View(frame) { setupUI(); }

void PersonTopCollectionView::setupUI() {
  collectionView_ = plat::View::make<plat::CollectionView>(Rect(0, 0, frame().width(), frame().height()));
  collectionView_->setScrollDirection(plat::ScrollDirection::Horizontal);
  collectionView_->setMinimumLineSpacing(0);
  collectionView_->setMinimumInteritemSpacing(0);
  collectionView_->setSectionInset({0, 0, 0, 0});
  collectionView_->setBackgroundColor(plat::Color::clear());
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->setClipsToBounds(true);
  collectionView_->registerCell("PersonTopBtnsCollectionViewCell",
                                [](const std::string&) { return plat::View::make<PersonTopBtnsCollectionViewCell>(); });
  // The strip owns its collection view, so these never outlive it.
  collectionView_->numberOfItems = [this](plat::CollectionView&, int) { return static_cast<int>(dataArray_.size()); };
  collectionView_->sizeForItem = [](plat::CollectionView& cv, plat::IndexPath) {
    return plat::Size{cv.bounds().width() / 4, cv.bounds().height()};
  };
  collectionView_->cellForItem = [this](plat::CollectionView& cv, plat::IndexPath ip) {
    auto cell = std::static_pointer_cast<PersonTopBtnsCollectionViewCell>(
        cv.dequeueReusableCell("PersonTopBtnsCollectionViewCell", ip));
    cell->setModel(dataArray_[static_cast<std::size_t>(ip.row)]);
    return std::static_pointer_cast<plat::CollectionViewCell>(cell);
  };
  addSubview(collectionView_);
}

// The array is replaced before the reload, because the count and cell callbacks set in setupUI
// read dataArray_ directly.
void PersonTopCollectionView::setDataArray(std::vector<PersonBtnsModel> array) {
  dataArray_ = std::move(array);
  collectionView_->reloadData();
}

// Header.

double PersonTopCollectionViewCell::stripBottom() { return aH(100) + aH(5) + aH(100); }

PersonTopCollectionViewCell::PersonTopCollectionViewCell(std::string reuseIdentifier)
    : plat::CollectionViewCell(std::move(reuseIdentifier)) {
  drawPersonTop();
}

void PersonTopCollectionViewCell::drawPersonTop() {
  const double W = NativeLayout::screenWidth();
  plat::View& content = *contentView();
  setBackgroundColor(plat::Color::white());
  imgView_ = plat::View::make<plat::ImageView>(Rect(0, 0, W, aH(180)));
  content.addSubview(imgView_);
  // The layout is chosen once, when the cell is made; setModel doesn't look at this setting again,
  // so a changed value shows only in a new cell.
  const bool centred = GetPlist::enumText("nativeMemberViewType") == "0";
  headImgView_ = plat::View::make<plat::ImageView>(Rect(aW(5), aH(40), aW(60), aH(60)));
  headImgView_->setBackgroundColor(kRed);
  nameLabel_ = plat::View::make<plat::Label>();
  nameLabel_->setFont(16);
  nameLabel_->setTextColor(plat::Color::black());
  nameLabel_->setTextAlignment(plat::TextAlignment::Left);
  if (centred) {
    headImgView_->setFrame(Rect(0, 0, aW(80), aH(80)));
    // A centre at 60 and a height of 80 put the bottom at 100, in the units given to aH. The other
    // layout gets there with 40 + 60, and stripBottom() relies on that shared bottom edge.
    headImgView_->setCenter({W / 2, aH(60)});
    nameLabel_->setFrame(Rect(0, headImgView_->frame().maxY() + aH(6), W, aH(30)));
    nameLabel_->setTextAlignment(plat::TextAlignment::Center);
  } else {
    const Rect a = headImgView_->frame();
    nameLabel_->setFrame(Rect(a.maxX() + aW(5), a.y() + aH(6), W - a.maxX(), aH(30)));
  }
  content.addSubview(headImgView_);
  content.addSubview(nameLabel_);
  CellText::loadImage(headImgView_, UserManager::shareInstance().headImageUrl());
  nameLabel_->setText(UserManager::shareInstance().name());

  // Centred on the header's picture, which the item's own height may exceed.
  loginBtn_ = plat::View::make<plat::Button>(Rect(0, 0, aW(100), aH(40)));
  loginBtn_->setCenter({W / 2, aH(180) / 2});
  loginBtn_->setTitle("登录");
  loginBtn_->setTitleColor(plat::Color::black());
  loginBtn_->addTarget(plat::ControlEvent::TouchUpInside, [this](plat::Control& c) { loginAction(c); });
  content.addSubview(loginBtn_);

  if (centred) {
    quitBtn_ = plat::View::make<QuitButton>(Rect(W - aW(60), aH(10), aW(40), aH(40)));
    quitBtn_->setImage(plat::Image::named("logout.png"));
    quitBtn_->setImageContentMode(plat::ContentMode::AspectFit);
    quitBtn_->addTarget(plat::ControlEvent::TouchUpInside, [this](plat::Control& c) { quitAction(c); });
    content.addSubview(quitBtn_);
  }
  // Has to follow the layout choice above, since the avatar's height is aH(80) when centred and
  // aH(60) otherwise.
  headImgView_->setCornerRadius(headImgView_->frame().height() / 2);
  headImgView_->setClipsToBounds(true);
  applyLoginState();
}

// Avatar, name and logout button show together when logged in, the login button otherwise. The
// logout button is null outside the centred layout, hence the test.
void PersonTopCollectionViewCell::applyLoginState() {
  const bool in = UserManager::shareInstance().isLogin();
  headImgView_->setHidden(!in);
  nameLabel_->setHidden(!in);
  if (quitBtn_) quitBtn_->setHidden(!in);
  loginBtn_->setHidden(in);
}

// Brings the lasting views up to date first, then removes what the previous model added, and only
// then builds the new buttons and strip. model_ is replaced at the start because setupUI and the
// touch handlers read it.
void PersonTopCollectionViewCell::setModel(PersonTopModel model) {
  model_ = std::move(model);
  if (!model_.bg_img.empty()) {
    CellText::loadImage(imgView_, model_.bg_img);
  } else {
    // A reused cell's earlier picture must not arrive late over this model.
    RemoteImageView::cancelCurrentImageLoad(*imgView_);
    imgView_->setImage(nullptr);
    // The colour counts only when the model has no background picture. A text that can't be read
    // as a colour gives a clear background.
    imgView_->setBackgroundColor(
        ColorExtras::colorWithHexString_alpha(plat::Value(model_.bg_color), 1).value_or(plat::Color::clear()));
  }
  applyLoginState();
  if (UserManager::shareInstance().isLogin()) {
    CellText::loadImage(headImgView_, UserManager::shareInstance().headImageUrl());
    nameLabel_->setText(UserManager::shareInstance().name());
  } else {
    // A picture still loading for the user who was logged in must not land in the avatar after the
    // logout.
    RemoteImageView::cancelCurrentImageLoad(*headImgView_);
  }
  // The previous model's buttons and strip go.
  const plat::View* kept[] = {headImgView_.get(), nameLabel_.get(), quitBtn_.get(), loginBtn_.get(), imgView_.get()};
  // The loop walks a copy of the list, since removing a view changes the subviews. Without a
  // logout button one entry of kept is null and matches nothing. A new lasting view has to be
  // added to kept, or the first setModel removes it.
  for (auto& v : std::vector<plat::ViewPtr>(contentView()->subviews()))
    if (std::find(std::begin(kept), std::end(kept), v.get()) == std::end(kept)) v->removeFromSuperview();
  topButtons_.clear();
  tagButtons_.clear();
  strip_.reset();
  setupUI();
}

// Only adds views, so the previous model's must be gone before the call. It also reads the frames
// of the avatar and the name, which drawPersonTop has set by then.
void PersonTopCollectionViewCell::setupUI() {
  const double W = NativeLayout::screenWidth();
  plat::View& content = *contentView();
  // Top image buttons, right-aligned, aW(5) apart and from the edge.
  const auto& top = model_.topbtnsModelArray;
  const std::size_t n = top.size();
  std::vector<double> widths(n);
  for (std::size_t i = 0; i < n; ++i) widths[i] = top[i].width > 0 ? top[i].width : aW(30);
  for (std::size_t i = 0; i < n; ++i) {
    double rest = 0;
    for (std::size_t k = i; k < n; ++k) rest += widths[k];
    // Each button leaves room for itself, those after it and one gap for each of them. With W =
    // 400, gaps of 5 and widths 30 and 40, the first x is 400 - 70 - 10 = 320 and the second 400 -
    // 40 - 5 = 355, so the row ends at 395.
    const double x = W - rest - aW(5) * static_cast<double>(n - i);
    const double h = top[i].height > 0 ? top[i].height : aH(30);
    auto button = remoteImageButton(Rect(x, aH(5), widths[i], h), top[i].img);
    // The tag is the index into the model's array, by which topBtnFuntion finds the entry again.
    button->setTag(static_cast<int>(i));
    button->addTarget(plat::ControlEvent::TouchUpInside, [this](plat::Control& c) { topBtnFuntion(c); });
    content.addSubview(button);
    topButtons_.push_back(button);
  }
  // Tags below the name, from the avatar's right edge.
  const Rect avatar = headImgView_->frame();
  double x = avatar.maxX();
  const auto& tags = model_.topUsignModelArray;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const PersonTopUsignModel& t = tags[i];
    const double font = aW(t.size);
    // A size of 12 gives a height of 12 + aH(10); a tag without a size gets aH(25).
    const double h = t.size > 0 ? t.size + aH(10) : aH(25);
    plat::Label measure;
    measure.setFont(font);
    measure.setText(t.txt);
    // The huge limits let the text take its natural width on one line; aW(15) is added as room at
    // the sides.
    const double w = measure.sizeThatFits({1e6, 1e6}).width + aW(15);
    // x sums the widths of the earlier tags, and the gaps are added through i. With widths 40 and
    // 50 and gaps of 5, the tags start at 0, 45 and 100 from the avatar's right edge.
    auto button =
        plat::View::make<plat::Button>(Rect(x + aW(5) * static_cast<double>(i), nameLabel_->frame().maxY(), w, h));
    button->setTitle(t.txt);
    button->setFont(font);
    button->setTitleColor(NativeLayout::colour(t.color));
    button->setBorder(0.5, plat::Color::clear());
    button->setCornerRadius(h / 2);
    button->setClipsToBounds(true);
    button->setTag(static_cast<int>(i));
    button->addTarget(plat::ControlEvent::TouchUpInside, [this](plat::Control& c) { usignBtnFuntion(c); });
    content.addSubview(button);
    tagButtons_.push_back(button);
    x += w;
  }
  // The strip below the avatar; it reaches past the picture's bottom.
  strip_ = plat::View::make<PersonTopCollectionView>(Rect(0, avatar.maxY() + aH(5), W, aH(100)));
  content.addSubview(strip_);
  // The strip is made for an empty list too, so strip() isn't null after setModel; it then just
  // has no items.
  strip_->setDataArray(model_.btnsModelArray);
}

// The delegate is held weakly: once the page is gone, the touch does nothing.
void PersonTopCollectionViewCell::loginAction(plat::Control& sender) {
  if (auto d = delegate_.lock()) d->loginAction(sender);
}

void PersonTopCollectionViewCell::quitAction(plat::Control& sender) {
  if (auto d = delegate_.lock()) d->quitAction(sender);
}

void PersonTopCollectionViewCell::topBtnFuntion(plat::Control& sender) {
  // A negative tag turns into a huge index here and fails the range test along with those past the
  // end.
  const auto i = static_cast<std::size_t>(sender.tag());
  if (i < model_.topbtnsModelArray.size())
    plat::logf("PersonTopCollectionViewCell: top button %s", model_.topbtnsModelArray[i].url.c_str());
}

void PersonTopCollectionViewCell::usignBtnFuntion(plat::Control& sender) {
  const auto i = static_cast<std::size_t>(sender.tag());
  if (i < model_.topUsignModelArray.size())
    plat::logf("PersonTopCollectionViewCell: tag %s", model_.topUsignModelArray[i].txt.c_str());
}
