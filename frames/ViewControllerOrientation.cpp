// Rotation and the status bar: the bar's height, the buttons' places, the
// pop-up lists' insets and the page's top and bottom after the interface
// turned, and after a page hid or showed the status bar.
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "frames/GXViewController.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

void ViewController::layBottomInsets(double homeIndicator) {
  const bool notch = NotchScreen::isNotchScreen() && iphonexBottom;
  const int a = notch ? static_cast<int>(homeIndicator) : 0;
  const bool copyright = GetPlist::isOn("is_copyrightBtn");
  if (GetPlist::isOn("is_bottom_menu")) {
    const std::int64_t configured = GetPlist::integerValue("bottom_menu_height");
    tabBarNotHiddenHeight = configured == 0 ? 49 : static_cast<int>(configured);
    tabBarHiddenHeight = 0;
    if (copyright && tabbarAlpha >= 1) {
      tabBarHiddenHeight = static_cast<int>(kCopyrightHeight);
      tabBarNotHiddenHeight += static_cast<int>(kCopyrightHeight);
    }
    tabBarHiddenHeight += a;
    tabBarNotHiddenHeight += a;
  } else {
    tabBarHiddenHeight = (copyright ? static_cast<int>(kCopyrightHeight) : 0) + a;
  }
}

bool ViewController::tabBarViewShown() const {
  plat::TabBarController* tabs = tabBarController();
  // The app's tab bar draws its own bar view; the platform's bar stays hidden under it.
  const plat::View* bar = nullptr;
  if (auto* gx = dynamic_cast<GXViewController*>(tabs))
    bar = gx->tabBarView();
  else if (tabs)
    bar = tabs->tabBar();
  return bar && !bar->isHidden();
}

void ViewController::statusBarOrientationChange() {
  if (!isViewLoaded()) return;
  plat::Screen& screen = plat::Screen::main();
  statusBarHeight = static_cast<int>(screen.statusBarFrame().height());
  navBarHeight = statusBarHeight + 44;
  const plat::Orientation o = screen.orientation();
  // The pop-up lists keep clear of the sensor housing (listInset) as they are
  // placed again; upside down nothing else moves.
  if (o == plat::Orientation::PortraitUpsideDown) {
    layoutScene();
    return;
  }
  double bar = 0;
  if (o != plat::Orientation::Unknown) {
    const bool notch = NotchScreen::isNotchScreen();
    const bool rootHides = SliderViewController::sharedSliderController()->currentSBarHidden();
    double homeIndicator;
    if (o == plat::Orientation::Portrait) {
      if (notch) {
        leftBtnTop_ = 44;
        if (navBarHideen_) {
          bar = rootHides ? 0 : 44;
        } else {
          leftBtnL_ = rightBtnR_ = 0;
          bar = 88;
        }
      } else {
        leftBtnTop_ = 20;
        if (navBarHideen_)
          bar = rootHides ? 0 : navBarHeight - 44;
        else
          bar = rootHides ? navBarHeight - 20 : navBarHeight;
      }
      homeIndicator = 34;
    } else {
      bar = navBarHideen_ ? 0 : navBarHeight - statusBarHeight;
      leftBtnTop_ = 0;
      if (notch) leftBtnL_ = rightBtnR_ = 25;  // the buttons keep clear of the housing
      homeIndicator = 20;
    }
    layBottomInsets(homeIndicator);
    if (GetPlist::isOn("is_bottom_menu"))
      webViewBottom_ = tabbarAlpha >= 1 && tabBarViewShown() ? tabBarNotHiddenHeight : tabBarHiddenHeight;
    else
      webViewBottom_ = tabBarHiddenHeight;
  }
  webViewTop_ = myWebView_ && myWebView_->navAlpha() < 1 ? -bar : 0;
  navHight_ = bar;
  layoutScene();
}

void ViewController::statusBarHidden(const plat::Notification& n) {
  const bool hidden = ConfigValue::isOn(n.userInfo["barHidden"]);
  isStatusBarHidden = hidden;
  if (!isViewLoaded()) return;
  const plat::Rect b = view()->bounds();
  const bool landscape = b.width() > b.height();
  if (landscape) {
    if (hidden) {
      navHight_ = 0;
    } else {
      // Buttons below a 20-point status band, the page where it was.
      leftBtnTop_ = 44;
      navHight_ = 20;
    }
  } else {
    const bool notch = NotchScreen::isNotchScreen();
    if (hidden) {
      if (navBarHideen_) {
        navHight_ = 0;
      } else {
        leftBtnTop_ = notch ? 24 : 0;
        navHight_ = notch ? 68 : 44;
      }
    } else if (navBarHideen_) {
      if (notch) leftBtnTop_ = 44;
      navHight_ = notch ? 44 : 20;
    } else {
      leftBtnTop_ = notch ? 44 : 20;
      navHight_ = notch ? 88 : 64;
    }
  }
  layoutScene();
}
