/*
 * Builds the about page in stages: loadView creates the view tree without frames, viewDidLoad
 * fills it from configuration and the bundle, and layoutScene places it. The layout depends on two
 * shared numbers, the bar height and the back button's left edge, which an orientation
 * notification changes before laying out again. A tap on the back button runs through back to did,
 * which chooses between popping and dismissing.
 */
#include "frames/AboutViewController.h"

#include <algorithm>

#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "frames/LeftViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

// The observer is registered under this raw pointer, so the registration must go before the object
// does.
AboutViewController::~AboutViewController() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

void AboutViewController::loadView() {
  auto root = plat::View::make(plat::Screen::main().bounds());
  root->setBackgroundColor(plat::Color::white());
  setView(root);
  navView_ = plat::View::make<CustomNavBar>();
  root->addSubview(navView_);
  titleLabel_ = plat::View::make<plat::Label>();
  titleLabel_->setFont(17, true);
  titleLabel_->setTextAlignment(plat::TextAlignment::Center);
  titleLabel_->setText("关于");
  navView_->addSubview(titleLabel_);
  backBtn_ = plat::View::make<plat::Button>();
  backBtn_->setImageContentMode(plat::ContentMode::AspectFit);
  // The page owns the button and the button owns this closure, so a strong pointer here would form
  // a cycle and keep the page alive.
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  backBtn_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = std::static_pointer_cast<AboutViewController>(weak.lock())) self->back();
  });
  navView_->addSubview(backBtn_);
  appIcon_ = plat::View::make<plat::ImageView>();
  appIcon_->setContentMode(plat::ContentMode::AspectFit);
  root->addSubview(appIcon_);
  appNameLabel_ = plat::View::make<plat::Label>();
  appNameLabel_->setFont(18, true);
  appNameLabel_->setTextAlignment(plat::TextAlignment::Center);
  root->addSubview(appNameLabel_);
  buildLabel_ = plat::View::make<plat::Label>();
  buildLabel_->setFont(14);
  buildLabel_->setTextColor(plat::Color::rgb(0x666666));
  buildLabel_->setTextAlignment(plat::TextAlignment::Center);
  buildLabel_->setNumberOfLines(0);
  root->addSubview(buildLabel_);
}

void AboutViewController::viewDidLoad() {
  plat::ViewController::viewDidLoad();
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  plat::NotificationCenter::defaultCenter().addObserver(
      this, plat::Screen::kOrientationDidChangeNotification, [weak](const plat::Notification&) {
        if (auto self = std::static_pointer_cast<AboutViewController>(weak.lock())) self->statusBarOrientationChange();
      });
  const plat::Value& barColour =
      GetPlist::getObjectFormKey(GetPlist::isOn("is_nav_menu") ? "NavBarBgColor" : "StatusBarColor");
  navView_->setBackgroundColor(ColorExtras::colorWithHexColourText(barColour, GetPlist::floatValue("NavBarAlpha")));
  // The bar covers the status bar plus a 44-point row: a status bar 20 points high gives 64.
  navBarH_ = plat::Screen::main().statusBarFrame().height() + 44;
  titleLabel_->setTextColor(ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("NavBarTitleColor"), 1));
  backBtn_->setImage(plat::Image::named(GetPlist::enumText("BackBtn")));
  const plat::Bundle& bundle = plat::Bundle::main();
  appNameLabel_->setText(bundle.displayName() + " V" + bundle.shortVersion());
  appIcon_->setImage(plat::Image::named(LeftViewController::appIconName()));
  appIcon_->setCornerRadius(8);
  appIcon_->setClipsToBounds(true);
  buildLabel_->setText(GetPlist::enumText("buildVersion"));
  // Must follow the bar height set above, which the layout reads.
  layoutScene();
}

void AboutViewController::viewWillAppear(bool animated) {
  plat::ViewController::viewWillAppear(animated);
  // The page draws its own bar: a navigation controller's bar stays hidden.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void AboutViewController::layoutScene() {
  // The subviews exist only after loadView, so there is nothing to place before that.
  if (!isViewLoaded()) return;
  const plat::Rect b = view()->bounds();
  navView_->setFrame(plat::Rect(0, 0, b.width(), navBarH_));
  // The button and title fill the bottom 44 points of the bar: a height of 88 starts the row at
  // 44, a height of 44 starts it at 0.
  const double rowTop = navBarH_ - kButtonSize;
  backBtn_->setFrame(plat::Rect(leftBtnL_, rowTop, kButtonSize, kButtonSize));
  // The same margin on both sides keeps the title centred on the page. With the button at 0 it is
  // 52, leaving 271 points of a 375-point width; a narrow view gets zero, not a negative width.
  const double side = leftBtnL_ + kButtonSize + 8;
  titleLabel_->setFrame(plat::Rect(side, rowTop, std::max(0.0, b.width() - 2 * side), kButtonSize));
  // With a bar of 64 the icon starts at 124, the name at 220 and the build text at 254.
  const double icon = 80, top = navBarH_ + 60;
  appIcon_->setFrame(plat::Rect((b.width() - icon) / 2, top, icon, icon));
  appNameLabel_->setFrame(plat::Rect(16, top + icon + 16, std::max(0.0, b.width() - 32), 26));
  buildLabel_->setFrame(plat::Rect(16, top + icon + 50, std::max(0.0, b.width() - 32), 60));
}

void AboutViewController::back() { did(); }

void AboutViewController::did() {
  plat::NavigationController* nav = navigationController();
  // Without a stack, or as its sole page, there is nothing to pop, so the page is dismissed. In a
  // deeper stack it pops only while on top, so a call made when another page covers it changes
  // nothing.
  if (!nav || nav->viewControllers().size() < 2)
    dismissViewController(true);
  else if (nav->topViewController() == this)
    nav->popViewController(true);
}

void AboutViewController::statusBarOrientationChange() {
  const plat::Orientation o = plat::Screen::main().orientation();
  const bool notch = NotchScreen::isNotchScreen();
  // In landscape the bar is just the button row. The left edge moves only on a notch screen;
  // otherwise it keeps its value.
  if (plat::isLandscape(o)) {
    navBarH_ = 44;
    if (notch) leftBtnL_ = 25;
  } else if (o == plat::Orientation::Portrait) {
    if (notch) {
      navBarH_ = 88;
      leftBtnL_ = 0;
    } else {
      navBarH_ = 64;
    }
  } else {
    // Other orientations keep the last layout.
    return;
  }
  layoutScene();
}
