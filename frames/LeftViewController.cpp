// The side menu's layout, header, rows and row selection.
#include "frames/LeftViewController.h"

#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "base/ImageExtras.h"
#include "frames/LeftViewCell.h"
#include "frames/SliderViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SeamSlot.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {
using ServicesSlot = plat::SeamSlot<LeftMenuServices, LeftMenuNoServices>;
}

LeftMenuServices& LeftViewController::services() { return ServicesSlot::get(); }
void LeftViewController::setServices(std::shared_ptr<LeftMenuServices> services) {
  ServicesSlot::set(std::move(services));
}
bool LeftViewController::hasServices() { return ServicesSlot::isSet(); }

// The controller must already be owned by a shared_ptr, so this cannot be used in a constructor.
// Callbacks lock the weak pointer when they run, so a late reply does not keep the menu alive.
std::weak_ptr<LeftViewController> LeftViewController::weakSelf() {
  return std::static_pointer_cast<LeftViewController>(shared_from_this());
}

std::string LeftViewController::appIconName() {
  const plat::Value& files =
      plat::Bundle::main().infoValue("CFBundleIcons")["CFBundlePrimaryIcon"]["CFBundleIconFiles"];
  // The size is tested before size() - 1 is used, as an empty list would make it wrap round. With
  // three files the entry at index 2 is taken; an entry that is not a string gives an empty name.
  if (!files.isArray() || files.size() == 0) return {};
  const plat::Value& last = files.at(files.size() - 1);
  return last.isString() ? last.asString() : std::string();
}

// Reads style_, ContentViewX_ and contenViewWidth_ to build the views, and their setters only
// store a value, so they have to be set before the view loads. The colour is read first because
// creatLogo uses it, and contentView_ must exist before the header, table and strip are added to
// it.
void LeftViewController::viewDidLoad() {
  appNameColor_ = ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("LeftAppNameColor"), 1);
  plat::View* root = view();
  const double h = root->bounds().height();
  const plat::Rect contentFrame(0, 0, contenViewWidth_, h);
  bgImageView_ = plat::View::make<plat::ImageView>();
  bgImageView_->setContentMode(plat::ContentMode::AspectFill);
  bgImageView_->setImage(plat::Image::named(GetPlist::enumText("LeftBGImage")));
  contentView_ = plat::View::make(contentFrame);
  contentView_->setBackgroundColor(plat::Color::clear());
  if (style_ == 1) {
    // The menu slides over the page: its background goes with the content.
    contentView_->setFrame(plat::Rect(ContentViewX_, 0, contenViewWidth_, h));
    contentView_->setAutoresizingMask(plat::AutoresizeFlexibleHeight | plat::AutoresizeFlexibleRightMargin);
    contentView_->setClipsToBounds(true);
    root->addSubview(contentView_);
    bgImageView_->setFrame(contentView_->bounds());
    bgImageView_->setAutoresizingMask(plat::AutoresizeFill);
    contentView_->addSubview(bgImageView_);
  } else {
    // The menu lies behind the page: its background fills the whole menu.
    bgImageView_->setFrame(plat::Screen::main().bounds());
    bgImageView_->setAutoresizingMask(plat::AutoresizeFill);
    bgImageView_->setClipsToBounds(true);
    root->addSubview(bgImageView_);
    contentView_->setFrame(root->bounds());
    contentView_->setAutoresizingMask(plat::AutoresizeFill);
    root->addSubview(contentView_);
  }

  // The header decides where the table starts: at 142 below it, or at 20 without one. In a view
  // 800 points high the table is then 800 - 142 - 40 = 618 or 740 points high; a very low view
  // gives 0, not a negative height.
  if (GetPlist::isOn("is_left_menu_top_image")) {
    myTabelViewY_ = static_cast<int>(kHeaderHeight);
    creatLogo();
  } else {
    myTabelViewY_ = static_cast<int>(kNoHeaderTop);
  }

  myTabelVeiw_ = plat::View::make<plat::TableView>(
      plat::Rect(ContentViewX_, myTabelViewY_, contenViewWidth_, std::max(0.0, h - myTabelViewY_ - kTableBottomGap)));
  myTabelVeiw_->setAutoresizingMask(plat::AutoresizeFlexibleHeight);
  myTabelVeiw_->setBackgroundColor(plat::Color::clear());
  myTabelVeiw_->setShowsSeparators(false);
  // The one section's header: 20 clear points above the rows.
  myTabelVeiw_->setTableHeaderView(plat::View::make(plat::Rect(0, 0, contenViewWidth_, kSectionHeaderHeight)));
  myTabelVeiw_->setRowHeight(LeftViewCell::kRowHeight);
  // The table belongs to this controller and stores these functions; a shared pointer in them
  // would form a cycle and neither would be freed.
  std::weak_ptr<LeftViewController> weak = weakSelf();
  myTabelVeiw_->numberOfRows = [weak](plat::TableView&, int) {
    auto self = weak.lock();
    return self ? static_cast<int>(self->dataArray_.size()) : 0;
  };
  myTabelVeiw_->cellForRow = [weak](plat::TableView& t, plat::IndexPath ip) -> std::shared_ptr<plat::TableViewCell> {
    auto self = weak.lock();
    return self ? self->cellForRow(t, ip.row) : nullptr;
  };
  myTabelVeiw_->didSelectRow = [weak](plat::TableView&, plat::IndexPath ip) {
    if (auto self = weak.lock()) self->didSelectRow(ip.row);
  };
  contentView_->addSubview(myTabelVeiw_);

  // The rows are filled before the reload because the callbacks read dataArray_. The strip is made
  // last and so lies over the table.
  getData();
  myTabelVeiw_->reloadData();
  if (GetPlist::isOn("is_leftAdve")) creatAdv();
}

void LeftViewController::getData() {
  // Clearing first keeps a second call from doubling the rows. A configuration value that is no
  // list leaves the menu without rows.
  dataArray_.clear();
  const plat::Value& list = GetPlist::getObjectFormKey("leftMenu");
  if (!list.isArray()) return;
  const plat::Color textColor = ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("leftMenuTextColor"), 1);
  for (std::size_t i = 0; i < list.size(); ++i) dataArray_.push_back(sidemenuBtn::fromItem(list.at(i), textColor));
}

std::shared_ptr<plat::TableViewCell> LeftViewController::cellForRow(plat::TableView& table, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= dataArray_.size()) return nullptr;
  const sidemenuBtn& m = dataArray_[row];
  // A reused cell still holds another row's content, so each branch below either sets or clears
  // its part. The name matches the one LeftViewCell's constructor passes on; if no LeftViewCell
  // comes back, a new one is made.
  auto cell = std::dynamic_pointer_cast<LeftViewCell>(table.dequeueReusableCell("cell"));
  if (!cell) cell = plat::View::make<LeftViewCell>();
  cell->setFrame(plat::Rect(0, 0, table.bounds().width(), LeftViewCell::kRowHeight));
  plat::Label& title = *cell->nameLabel();
  title.setText(m.txt);
  title.setTextColor(m.menuTextColor);
  title.setTextAlignment(m.menuTextAlignment == "center"  ? plat::TextAlignment::Center
                         : m.menuTextAlignment == "right" ? plat::TextAlignment::Right
                                                          : plat::TextAlignment::Left);
  if (m.titleFont != 0)
    title.setFont(m.titleFont);
  else
    title.setFont(17, true);  // the headline text style
  if (!m.ico.empty()) {
    cell->myImageView()->setImage(plat::Image::named(m.ico));
    cell->setTitleLeft(LeftViewCell::kTitleGap);
  } else {
    cell->myImageView()->setImage(nullptr);
    // -24 cancels the icon's width: the title starts at 20 + 24 - 24 = 20, where the icon would
    // stand.
    cell->setTitleLeft(-LeftViewCell::kIconSize);
  }
  if (m.menuRightImage != sidemenuBtn::kNoRightImage) {
    plat::ImagePtr right = plat::Image::named(m.menuRightImage);
    cell->rightImageView()->setImage(right ? ImageExtras::imageWithTintColor(right, m.menuTextColor) : nullptr);
  } else {
    cell->rightImageView()->setImage(nullptr);
  }
  cell->lineView()->setBackgroundColor(m.menuLineColor);
  return cell;
}

void LeftViewController::didSelectRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= dataArray_.size()) return;
  // A copy, so the code and address stay valid should dataArray_ be refilled while the action
  // runs. The code is tested before the address: a row with code "0" shares even if it has an
  // address, and a row with neither a listed code nor an address does nothing.
  const sidemenuBtn m = dataArray_[row];
  const std::string& type = m.menuType;
  if (type == "0") {
    share();
  } else if (type == "1") {
    gotoBarCode();
  } else if (type == "2") {
    gotoAbout();
  } else if (type == "3") {
    cleanCache();
  } else if (type == "4") {
    openURLWithBrowser();
  } else if (type == "5" || type == "6" || type == "7" || type == "8") {
    functionWithPWKWebview(type);
  } else if (type == "13") {
    // Opens the offer an earlier reply stored, then asks for the next one. While no address is
    // stored, a tap only sends the request.
    if (!hongbaoURL_.empty()) pushToQRCodeResultControllerWithUrl(hongbaoURL_, hongbaoTitle_);
    getHongBao();
  } else if (!m.url.empty()) {
    openUrlWithPWKWebview(m.url);
  }
}

void LeftViewController::closeMenu() {
  SliderViewController* slider = dynamic_cast<SliderViewController*>(parentViewController());
  if (!slider) slider = SliderViewController::sharedSliderController().get();
  slider->showContentControllerWithModel();
}

void LeftViewController::openUrlWithPWKWebview(const std::string& url, const std::string& title) {
  // Rows with an address, scanned codes and the advertising strip all end in this one
  // notification. The title key is present only when a title was given.
  plat::Value object = plat::Value::dictionary();
  object["urlString"] = url;
  if (!title.empty()) object["title"] = title;
  plat::NotificationCenter::defaultCenter().post("QRCodeResult", object);
  closeMenu();
}

void LeftViewController::functionWithPWKWebview(const std::string& code) {
  plat::NotificationCenter::defaultCenter().post("functionPWKWebview", plat::Value(code));
  closeMenu();
}

void LeftViewController::creatLogo() {
  header_ = plat::View::make(plat::Rect(0, 0, contenViewWidth_, kHeaderHeight));
  const double icon = 50;
  // Centred in the header: the icon runs from (142 - 50) / 2 = 46 down to 96, and the name takes
  // the 24 points below it. A radius of 25, half the icon's side, makes it a circle.
  auto iconView = plat::View::make<plat::ImageView>(
      plat::Rect((contenViewWidth_ - icon) / 2, (kHeaderHeight - icon) / 2, icon, icon));
  iconView->setImage(plat::Image::named(appIconName()));
  iconView->setCornerRadius(GetPlist::isOn("is_left_menu_top_image_circle") ? 25 : 8);
  iconView->setClipsToBounds(true);
  header_->addSubview(iconView);
  auto name = plat::View::make<plat::Label>(plat::Rect(0, iconView->frame().maxY(), contenViewWidth_, 24));
  name->setText(plat::Bundle::main().displayName());
  name->setTextColor(appNameColor_);
  name->setTextAlignment(plat::TextAlignment::Center);
  header_->addSubview(name);
  contentView_->addSubview(header_);
}
