// The tab bar at work: touches on its buttons, the pop-up menu above a menu
// tab, hiding and showing, colours and alpha asked for by pages, the height
// after a rotation, and the strip above the bar with its red packet.
#include <cmath>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "frames/GXViewController.h"
#include "frames/QRCodeResultController.h"
#include "frames/RedPacketRequest.h"
#include "frames/SliderViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::string decimal(std::size_t i) { return std::to_string(i); }

void post(const char* name, plat::Value object, plat::Value userInfo = {}) {
  plat::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
}

// One row of the pop-up menu: its text in a centred label.
class BHDropUpCell : public plat::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "BHDropUpCell";
  explicit BHDropUpCell(double width) : plat::TableViewCell(kIdentifier) {
    nameLabel_ = plat::View::make<plat::Label>(plat::Rect(0, 0, width, GXViewController::kMenuRowHeight));
    nameLabel_->setTextAlignment(plat::TextAlignment::Center);
    nameLabel_->setFont(13);
    nameLabel_->setTextColor(plat::Color::rgb(0x555555));
    nameLabel_->setNumberOfLines(1);
    contentView()->addSubview(nameLabel_);
  }
  plat::Label& nameLabel() { return *nameLabel_; }

 private:
  std::shared_ptr<plat::Label> nameLabel_;
};

}  // namespace

// Touches on the buttons.

void GXViewController::changeViewController(plat::View& view) {
  if (view.tag() == kTopLineTag) return;
  auto* button = dynamic_cast<GXCustomButton*>(&view);
  if (!button) return;
  const auto tag = static_cast<std::size_t>(button->tag());
  const std::vector<ButtonDataModel>& records = allTabbarArray();
  const ButtonDataModel* record = tag < records.size() ? &records[tag] : nullptr;
  if (button->function() == GXCustomButton::kPageTab) {
    setSelectedIndex(tag);
    button->setSelected(true);
    // Touching the tab that already shows skips this but still posts the click below, so listeners
    // hear of repeated touches too.
    if (previousBtn_ && previousBtn_ != button) {
      previousBtn_->setSelected(false);
      previousBtn_->setBackgroundColor(plat::Color::clear());
    }
    // previousIndex_ and previousBtn_ are up to date before the post, so an observer that reads
    // them sees the new tab.
    previousIndex_ = tag;
    plat::Value info = plat::Value::dictionary();
    info["refreshMode"] = record ? record->refreshMode : std::string("0");
    previousBtn_ = button;
    post("TabBarClick", decimal(tag), info);
    hiddenItemTable();
    return;
  }
  if (button->function() == "10") {
    // A touch on the menu tab opened last turns the menu over. For another tab the rows are loaded
    // first, because reloadData and the height in showItemTableAtIndex both go by upTableItems_.
    if (selectedBottomIndex_ && *selectedBottomIndex_ == tag) {
      setItemTableViewHidden(!itemTableViewHidden_);
      return;
    }
    upTableItems_ = upMenuItemsAtBottomIndex(tag);
    itemTableView().reloadData();
    showItemTableAtIndex(tag);
    return;
  }
  // A function button does not change the selection: previousIndex still names the page tab
  // selected last, and the url key is absent when the record has no address.
  plat::Value item = plat::Value::dictionary();
  item["previousIndex"] = decimal(previousIndex_);
  item["function"] = button->function();
  item["index"] = decimal(tag);
  item["count"] = decimal(tabBarCount_);
  if (record && record->btn_url) item["url"] = *record->btn_url;
  post("TabBarFunctionClick", item);
}

void GXViewController::selectedIndex(std::size_t index) {
  // The top line is among the subviews counted here: with four tabs index 4 passes this test, and
  // changeViewController then ignores the line by its tag.
  if (!tabBarView_ || index >= tabBarView_->subviews().size()) return;  // no such button: nothing
  changeViewController(*tabBarView_->subviews()[index]);
}

void GXViewController::jsChangeTabbarWithIndex(std::size_t index, const std::string& refreshMode) {
  std::vector<ButtonDataModel>& records = allTabbarArray();
  if (index < records.size()) records[index].refreshMode = refreshMode;
}

// The pop-up menu.

plat::Value GXViewController::upMenuItemsAtBottomIndex(std::size_t index) const {
  const plat::Value& rows = allUpDatas_.at(index);
  return rows.isArray() ? rows : plat::Value::array();  // a tab without rows has an empty menu
}

// Built on first use. Its callbacks read upTableItems_ when they run, so the one table serves the
// menus of different tabs once the rows are changed and reloadData is called.
plat::TableView& GXViewController::itemTableView() {
  if (itemTableView_) return *itemTableView_;
  itemTableView_ = plat::View::make<plat::TableView>();
  itemTableView_->setCornerRadius(6);
  itemTableView_->setBorder(0.5, plat::Color{200 / 255.0, 200 / 255.0, 200 / 255.0, 1});
  itemTableView_->setSeparatorInset({0, 0, 0, 0});
  itemTableView_->setRowHeight(kMenuRowHeight);
  itemTableView_->setBackgroundColor(plat::Color::white());
  std::weak_ptr<GXViewController> weak = weakSelf();
  itemTableView_->numberOfRows = [weak](plat::TableView&, int) {
    auto gx = weak.lock();
    return gx ? static_cast<int>(gx->upTableItems_.size()) : 0;
  };
  itemTableView_->cellForRow = [weak](plat::TableView& table,
                                      plat::IndexPath ip) -> std::shared_ptr<plat::TableViewCell> {
    auto gx = weak.lock();
    auto reused = std::dynamic_pointer_cast<BHDropUpCell>(table.dequeueReusableCell(BHDropUpCell::kIdentifier));
    const std::size_t count = gx ? std::max<std::size_t>(1, gx->bottomItems_.size()) : 1;
    // A new cell is as wide as one tab's share of the screen, 390 / 4 = 97.5 for four tabs; a
    // reused cell keeps the width it was made with.
    auto cell = reused ? reused : std::make_shared<BHDropUpCell>(plat::Screen::main().bounds().width() / count);
    if (gx) cell->nameLabel().setText(ConfigValue::enumText(gx->upTableItems_.at(ip.row)["displayName"]));
    return cell;
  };
  itemTableView_->didSelectRow = [weak](plat::TableView&, plat::IndexPath ip) {
    auto gx = weak.lock();
    if (!gx) return;
    gx->hiddenItemTable();
    if (gx->selectedBottomIndex_)
      gx->selectedUpMenuItemAtIndex(static_cast<std::size_t>(ip.row), *gx->selectedBottomIndex_);
  };
  displayView()->addSubview(itemTableView_);
  // Starts with no size below the lower edge. The bar is brought back to the front so that the
  // menu slides out from behind it.
  itemTableView_->setFrame(plat::Rect(0, displayView()->bounds().height(), 0, 0));
  displayView()->bringSubviewToFront(tabBarView_.get());
  return *itemTableView_;
}

// upTableItems_ must hold the tab's rows already, since the height comes from them. Menus stand in
// columns with 1 point between: at 375 wide with four tabs w is (375 - 5) / 4 = 92.5 and index 2
// starts at 2 * 93.5 + 1 = 188. Three rows are 120 high, so in a view 667 high above a bar of 49
// the top is at 498.
void GXViewController::showItemTableAtIndex(std::size_t index) {
  plat::TableView& table = itemTableView();
  const double W = view()->bounds().width();
  const double n = static_cast<double>(std::max<std::size_t>(1, bottomItems_.size()));
  const double w = (W - (n + 1)) / n;
  const double x = static_cast<double>(index) * (w + 1) + 1;
  const double h = static_cast<double>(upTableItems_.size()) * kMenuRowHeight;
  const double H = displayView()->bounds().height();
  table.setFrame(plat::Rect(x, H, w, h));
  // Opening and closing take a number from the same counter, and an end that finds a newer number
  // changes nothing. Otherwise the end of an interrupted opening could mark a closing menu as
  // shown.
  const unsigned move = ++menuMoves_;
  std::weak_ptr<GXViewController> weak = weakSelf();
  // The menu stands on the bar, whatever the bar's height.
  const double top = H - h - tabbarHeight_;
  plat::animate(
      kMenuOpenDuration, [&table, x, top, w, h] { table.setFrame(plat::Rect(x, top, w, h)); },
      [weak, index, move](bool) {
        auto gx = weak.lock();
        if (!gx || gx->menuMoves_ != move) return;
        gx->selectedBottomIndex_ = index;
        gx->itemTableViewHidden_ = false;
      });
}

void GXViewController::hiddenItemTable() {
  if (!itemTableView_) return;  // never opened: nothing to hide
  const plat::Rect f = itemTableView_->frame();
  const double H = displayView()->bounds().height();
  const unsigned move = ++menuMoves_;
  std::weak_ptr<GXViewController> weak = weakSelf();
  auto table = itemTableView_;
  plat::animate(
      kMenuCloseDuration, [table, f, H] { table->setFrame(plat::Rect(f.x(), H, f.width(), f.height())); },
      [weak, move](bool) {
        auto gx = weak.lock();
        if (!gx || gx->menuMoves_ != move) return;
        gx->itemTableViewHidden_ = true;
      });
}

void GXViewController::setItemTableViewHidden(bool hidden) {
  if (hidden)
    hiddenItemTable();
  else if (selectedBottomIndex_)
    showItemTableAtIndex(*selectedBottomIndex_);
}

void GXViewController::selectedUpMenuItemAtIndex(std::size_t index, std::size_t /*bottomIndex*/) {
  if (index >= upTableItems_.size()) return;  // no such row
  const plat::Value& row = upTableItems_.at(index);
  plat::Value item = plat::Value::dictionary();
  item["previousIndex"] = decimal(previousIndex_);
  // An address takes precedence over a function code. A row with neither still posts, with
  // previousIndex as its sole entry.
  const std::string jump = ConfigValue::enumText(row["jumpToUrl"]);
  if (!jump.empty()) {
    item["function"] = "other";
    item["jumpUrl"] = jump;
  } else if (!row["function"].isNull()) {
    item["function"] = ConfigValue::enumText(row["function"]);
  }
  post("TabBarFunctionClick", item);
}

// Hiding and showing.

void GXViewController::tabBarHidden(bool hidden) {
  if (!tabBarView_) return;
  const plat::Rect f = tabBarView_->frame();
  const double H = view()->bounds().height();
  // The time follows the distance left to go: a bar 49 high that moves its full height takes 0.5
  // s, one halfway there 0.25 s, and one already in place 0. The lower limit keeps a bar beyond
  // its goal from giving a negative time.
  const float travel = hidden ? static_cast<float>(H - f.y()) : static_cast<float>(f.maxY() - H);
  const double duration = std::max(0.0, static_cast<double>(travel / static_cast<float>(f.height()) * 0.5f));
  const double top = hidden ? H : H - tabbarHeight_;
  std::weak_ptr<GXViewController> weak = weakSelf();
  plat::animate(duration, [weak, f, top] {
    auto gx = weak.lock();
    if (!gx) return;
    gx->tabBarView_->setFrame(plat::Rect(f.x(), top, f.width(), f.height()));
    gx->changeCopyrightBtnFrame();
  });
  // Set at once and not at the end of the move; statusBarOrientationChange reads it to tell that
  // the bar is away. The platform's own bar stays hidden in both cases.
  tabBarView_->setHidden(hidden);
  setTabBarHidden(true);
}

void GXViewController::changeCopyrightBtnFrame() {
  if (!copyrightBtn_ || !tabBarView_) return;
  const double H = view()->bounds().height();
  double y = tabBarView_->frame().y();
  if (NotchScreen::isNotchScreen()) {
    const double inset = portrait() ? 34 : 20;
    // With the bar away in an upright view 812 high, y goes from 812 to 778 on a notch screen and
    // the strip stands at 758; without a notch it stands at 792.
    if (H - y < inset) y = H - inset;  // the bar is away: the strip keeps clear of the home indicator
  }
  const plat::Rect c = copyrightBtn_->frame();
  copyrightBtn_->setFrame(plat::Rect(c.x(), y - kCopyrightHeight, c.width(), c.height()));
}

// Colour and alpha asked for by a page.

void GXViewController::changeTabbarBgColor(const plat::Notification& n) {
  if (!tabBarView_) return;
  const plat::Value& c = n.userInfo["color"];
  const double a = ConfigValue::real(n.userInfo["alpha"]);
  const bool f = ConfigValue::isOn(n.userInfo["forever"]);
  const bool imageType = GetPlist::isEqual("tabBackgroundType", "1");
  // Two requests share this notification: with a colour the bar is painted, without one the alpha
  // alone changes. A request that is not lasting sets its flag, which tells restoreLastingLook to
  // undo it later.
  if (!c.isNull()) {
    if (imageType) tabBarView_->setImage(nullptr);
    changeTabbarColor_ = !f;
    const std::optional<plat::Color> color = ColorExtras::colorWithHexString_alpha(c, a);
    if (f) {
      tabAlpha_ = a;
      tabForeverColor_ = color;
    }
    if (!color) return;
    if (topLine_ && a < 1) topLine_->setHidden(true);
    tabBarView_->setBackgroundColor(*color);
    return;
  }
  changeTabbarAlpha_ = !f;
  const plat::Color current = tabBarView_->backgroundColor();
  // A bar without a background colour is taken to show the image, so the alpha goes to the image
  // instead.
  const bool hasColour = current.a > 0;
  if (f) {
    tabAlpha_ = a;
    if (hasColour) tabForeverColor_ = current.withAlpha(a);
  }
  // Alpha 0 leaves the bar as it looks now, though a lasting 0 has been stored above.
  if (a == 0) return;
  if (topLine_ && a < 1) topLine_->setHidden(true);
  // The image is taken anew from the configuration, so a change to 0.5 and then to 0.8 gives 0.8
  // of the picture and not a mix of the two.
  if (hasColour)
    tabBarView_->setBackgroundColor(current.withAlpha(a));
  else
    tabBarView_->setImage(imageChangeAlpha(a, plat::Image::named(GetPlist::enumText("tabBackgroundImage"))));
}

// The flags choose what to put back and are cleared once it is done, so a second call finds
// nothing to do. The alpha part runs before the colour part; when both flags are set the colour
// part has the last word on the background.
void GXViewController::restoreLastingLook(bool pageStart) {
  if (!tabBarView_) return;
  const std::string type = GetPlist::enumText("tabBackgroundType");
  if (type != "0" && type != "1") return;  // no lasting look: the flags stay
  auto barImage = [this] {
    return imageChangeAlpha(tabAlpha_, plat::Image::named(GetPlist::enumText("tabBackgroundImage")));
  };
  if (changeTabbarAlpha_) {
    if (type == "1") {
      if (tabForeverColor_) {
        tabBarView_->setAlpha(tabAlpha_);
        if (pageStart) tabBarView_->setBackgroundColor(*tabForeverColor_);
      } else {
        tabBarView_->setImage(barImage());
      }
    } else {
      tabBarView_->setBackgroundColor(tabBarView_->backgroundColor().withAlpha(tabAlpha_));
      if (pageStart && tabForeverColor_) tabBarView_->setBackgroundColor(*tabForeverColor_);
    }
    changeTabbarAlpha_ = false;
  }
  if (changeTabbarColor_) {
    if (type == "1") {
      if (tabForeverColor_) {
        tabBarView_->setBackgroundColor(*tabForeverColor_);
      } else {
        tabBarView_->setBackgroundColor(plat::Color::clear());
        tabBarView_->setImage(barImage());
      }
    } else {
      tabBarView_->setBackgroundColor(tabForeverColor_.value_or(plat::Color::clear()));
    }
    changeTabbarColor_ = false;
  }
}

// Rotation: on a notch screen the bar is 83 high upright and 69 in landscape.

void GXViewController::statusBarOrientationChange() {
  if (!NotchScreen::isNotchScreen() || !tabBarView_) return;
  const plat::Orientation o = plat::Screen::main().orientation();
  if (plat::isLandscape(o)) {
    tabbarHeight_ = 69;
    bottomInset_ = 20;
  } else if (o == plat::Orientation::Portrait) {
    tabbarHeight_ = 83;
    bottomInset_ = 34;
  } else {
    // An orientation that is neither landscape nor upright keeps the last height and drops the
    // inset, so the buttons fill the bar.
    bottomInset_ = 0;
  }
  const double H = view()->bounds().height();
  // Worked out before the frame changes, so a bar that was away stays below the edge: in a
  // landscape view 375 high it goes to y 375, a visible one to 306.
  const bool away = tabBarView_->isHidden() || tabBarView_->frame().y() >= H;
  const plat::Rect f = tabBarView_->frame();
  tabBarView_->setFrame(plat::Rect(f.x(), away ? H : H - tabbarHeight_, f.width(), tabbarHeight_));
  if (copyrightBtn_) {
    const plat::Rect c = copyrightBtn_->frame();
    const double bottom = away ? H - bottomInset_ : H - tabbarHeight_;
    copyrightBtn_->setFrame(plat::Rect(c.x(), bottom - kCopyrightHeight, c.width(), c.height()));
  }
  layoutBar();
  changeCopyrightBtnFrame();
}

// The strip above the bar.

void GXViewController::setCopyrightBtn(const plat::Notification& n) {
  // With this setting the title comes from the configuration and the red-packet fields are left as
  // they were. Otherwise the fields are replaced even by empty texts, and an empty address makes
  // jumpToPELK show the alert.
  if (GetPlist::isEqual("WebAppCodeVersion", "3")) {
    if (copyrightBtn_) copyrightBtn_->setTitle(GetPlist::enumText("copyrightTitle"));
    return;
  }
  hongbaoTitle_ = ConfigValue::enumText(n.object["urlStr"]);
  hongbaoURL_ = ConfigValue::enumText(n.object["url"]);
  redpacketID_ = ConfigValue::enumText(n.object["redpacketID"]);
  if (copyrightBtn_) copyrightBtn_->setTitle(hongbaoTitle_);
}

void GXViewController::jumpToPELK() {
  if (GetPlist::isEqual("WebAppCodeVersion", "3")) {
    SliderViewController::sharedSliderController()->openUseBrowserWithUrl(GetPlist::enumText("copyrightUrl"));
    return;
  }
  if (!hongbaoURL_.empty()) {
    // The page is opened before the request goes out, because the reply overwrites the address and
    // title in use here.
    pushToQRCodeResultControllerWithUrl(hongbaoURL_, hongbaoTitle_);
    getHongBao();
    return;
  }
  auto alert = plat::AlertController::make("提示", "红包地址为空");
  alert->addAction({"确定", plat::AlertActionStyle::Default, {}});
  presentViewController(alert, true);
}

void GXViewController::pushToQRCodeResultControllerWithUrl(const std::string& url, const std::string& title) {
  auto* nav = dynamic_cast<plat::NavigationController*>(selectedViewController());
  if (!nav) return;
  // A page pushed on the tab's stack: the bar of the configuration and its back
  // button, not the look of a page presented over the app.
  SecondaryPagePlan plan = SliderViewController::secondaryPagePlan(url);
  plan.showNavView = false;
  plat::ViewControllerPtr page = QRCodeResultController::fromPlan(plan);
  page->setTitle(title);
  nav->pushViewController(page, true);
}

void GXViewController::getHongBao() {
  std::weak_ptr<GXViewController> weak = weakSelf();
  // Sends the id held at this moment; the reply's address, title and id take the place of the old
  // ones, so the next touch on the strip opens what the reply names.
  RedPacketRequest::send(redpacketID_, [weak](const ServerReply& r) {
    auto gx = weak.lock();
    if (!gx) return;
    if (GetPlist::isEqual("WebAppCodeVersion", "3")) {
      if (gx->copyrightBtn_) gx->copyrightBtn_->setTitle(GetPlist::enumText("copyrightTitle"));
      return;
    }
    gx->hongbaoURL_ = r.url();
    gx->hongbaoTitle_ = r.title();
    gx->redpacketID_ = r.redpacketId();
    if (gx->copyrightBtn_) gx->copyrightBtn_->setTitle(gx->hongbaoTitle_);
  });
}
