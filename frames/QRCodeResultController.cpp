// Set-up, layout, leaving and rotation of the secondary web page.
#include "frames/QRCodeResultController.h"

#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
// The alpha is passed in so that bar, line and status colours can all be drawn at the one
// configured NavBarAlpha.
plat::Color configColor(const char* key, double alpha) {
  return ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey(key), alpha);
}
}  // namespace

// viewDidLoad registers the rotation observer under this pointer, so the entry has to go with the
// controller. Its block holds a weak pointer and would do nothing after that, but it would stay
// registered.
QRCodeResultController::~QRCodeResultController() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

// Copies the plan before the view loads, because viewDidLoad reads these values once. The plan's
// background image is not copied: viewDidLoad looks up image and alpha in the configuration
// itself.
plat::ViewControllerPtr QRCodeResultController::fromPlan(const SecondaryPagePlan& plan) {
  auto page = make();
  page->setBeginUrl(plan.beginUrl);
  page->setTitleColor(plan.titleColor);
  page->setShowNavView(plan.showNavView);
  if (plan.navBgColor) page->setNavBgColor(*plan.navBgColor);
  return page;
}

// Needs a controller already owned by a shared_ptr, as make() gives: shared_from_this throws
// otherwise. It therefore cannot be called from a constructor.
std::weak_ptr<QRCodeResultController> QRCodeResultController::weakSelf() {
  return std::static_pointer_cast<QRCodeResultController>(shared_from_this());
}

void QRCodeResultController::loadView() {
  const plat::Rect b = plat::Screen::main().bounds();
  auto root = plat::View::make(b);
  root->setBackgroundColor(plat::Color::white());
  setView(root);
  myWebView_ = PWKWebView::make(b);
  root->addSubview(myWebView_);
  navView_ = plat::View::make<CustomNavBar>(plat::Rect(0, 0, b.width(), navHight_));
  navView_->setClipsToBounds(true);  // a bar shrunk to the status band shows nothing of its row
  root->addSubview(navView_);
  titleLabel_ = plat::View::make<plat::Label>();
  titleLabel_->setFont(17, true);
  titleLabel_->setTextAlignment(plat::TextAlignment::Center);
  navView_->addSubview(titleLabel_);
  leftButton_ = plat::View::make<plat::Button>();
  leftButton_->setImageContentMode(plat::ContentMode::AspectFit);
  navView_->addSubview(leftButton_);
  // The button belongs to this controller's view. A strong pointer in its block would close a
  // cycle and keep the page alive after it has been left.
  std::weak_ptr<QRCodeResultController> weak = weakSelf();
  leftButton_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto vc = weak.lock()) vc->back();
  });
  navBarLineView_ = plat::View::make(plat::Rect());
  navBarLineView_->setBackgroundColor(plat::Color{0.85, 0.85, 0.85, 1});
  navView_->addSubview(navBarLineView_);
  layoutScene();
}

void QRCodeResultController::viewWillLayoutSubviews() { layoutScene(); }

void QRCodeResultController::layoutScene() {
  // The frames below go to views that loadView creates, so a call before loading has to stop here.
  // Calling again is harmless: everything is computed afresh from the five layout values.
  if (!isViewLoaded()) return;
  const plat::Rect b = view()->bounds();
  const double w = b.width(), h = b.height();
  navView_->setFrame(plat::Rect(0, 0, w, navHight_));
  leftButton_->setFrame(plat::Rect(leftBtnL_, navBtnTop_, kButtonSize, kButtonSize));
  // The button's width is kept free on both sides so that the title stays centred in the bar. With
  // leftBtnL_ 0 the inset is 52, which leaves 216 of a width of 320; a very narrow bar gives 0,
  // not a negative width.
  const double side = leftBtnL_ + kButtonSize + 8;
  titleLabel_->setFrame(plat::Rect(side, navBtnTop_, std::max(0.0, w - 2 * side), kButtonSize));
  // The line lies inside the bar's last half point and so moves up with a shrinking bar.
  navBarLineView_->setFrame(plat::Rect(0, navHight_ - 0.5, w, 0.5));
  const double top = navHight_ + webViewTop_;
  // On a screen 812 high with a bar of 88, webViewTop_ 0 and webViewBottom_ 34, the page gets 812
  // - 34 - 88 = 690. With webViewTop_ -88 it starts at 0 and gets 778.
  myWebView_->setFrame(plat::Rect(0, top, w, std::max(0.0, h - webViewBottom_ - top)));
}

void QRCodeResultController::viewDidLoad() {
  std::weak_ptr<QRCodeResultController> weak = weakSelf();
  plat::NotificationCenter::defaultCenter().addObserver(this, plat::Screen::kOrientationDidChangeNotification,
                                                        [weak](const plat::Notification&) {
                                                          if (auto vc = weak.lock()) vc->statusBarOrientationChange();
                                                        });
  // The upright geometry of the screen; the orientation waits for its next change.
  if (NotchScreen::isNotchScreen()) {
    navHight_ = 88;
    navBtnTop_ = 44;
    webViewBottom_ = 34;
  } else {
    navHight_ = 64;
    navBtnTop_ = 20;
  }
  const double alpha = GetPlist::floatValue("NavBarAlpha");
  // A translucent bar needs page content behind it: at alpha 0.9 and a bar of 64 the web view
  // starts at 64 - 64 = 0. At alpha 1 it starts below the bar, at 64.
  webViewTop_ = alpha < 1 ? -navHight_ : 0;
  scorllHiddenNavbar = GetPlist::isOn("SlideHideNavLayout");
  // navBarHeight is the full height and navHight_ the current one. Scrolling changes only
  // navHight_ and measures it against navBarHeight, so both must be set together whenever the
  // geometry changes.
  navBarHeight = static_cast<float>(navHight_);
  titleLabel_->setTextColor(titleColor_);

  const std::string type = GetPlist::enumText("navBackgroundType");
  if (type == "1")
    navView_->setBackgroundImage(
        imageByApplyingAlpha(alpha, plat::Image::named(GetPlist::enumText("navBackgroundImageiOS"))));
  else if (type == "0")
    navView_->setBackgroundColor(configColor("NavBarBgColor", alpha));
  titleLabel_->setText(title());
  leftButton_->setImage(plat::Image::named(GetPlist::enumText("BackBtn")), plat::ControlNormal);
  // Without the navigation menu the bar serves as a status band: no line, and the status colour
  // replaces a background colour set just above.
  if (GetPlist::isOn("is_nav_menu")) {
    navBarLineView_->setBackgroundColor(configColor("NavBarLineColor", alpha));
  } else {
    navBarLineView_->setHidden(true);
    navView_->setBackgroundColor(configColor("StatusBarColor", alpha));
  }
  // This block has to come last, since it overrides the colour, line visibility and button image
  // chosen above. A page made from a plan with showNavView set gets the close image here, but the
  // button still calls back().
  if (showNavView_) {
    navBarLineView_->setHidden(false);
    const std::string status = GetPlist::enumText("StatusBarColor");
    navView_->setBackgroundColor(status.find("_StatusBarColor") != std::string::npos
                                     ? ColorExtras::colorWithHexColourText(plat::Value("0x0099FF"), 1)
                                     : configColor("NavBarBgColor", alpha));
    leftButton_->setImage(plat::Image::named("qrcodClose"), plat::ControlNormal);
  }
  plat::ViewController::viewDidLoad();

  const std::string address = beginUrl_.empty() ? openUrl_ : beginUrl_;
  myWebView_->setCurrentUrlStr(address);
  myWebView_->myWebView()->load(plat::URLRequest(address));
  myWebView_->myWebView()->setShowsVerticalScrollIndicator(false);
  std::shared_ptr<QRCodeResultController> me = weak.lock();
  myWebView_->setDelegate(std::static_pointer_cast<PWKWebViewDelegate>(me));
  myWebView_->setJsDelegate(std::static_pointer_cast<PWKJSDelegate>(me));
  setswipe();
  // loadView laid the scene out with the default values. This second pass applies the ones chosen
  // here, such as a bar of 88 instead of 64 on a notch screen.
  layoutScene();
}

void QRCodeResultController::setswipe() {
  swipe_ = std::make_shared<plat::SwipeGestureRecognizer>();
  swipe_->setDirection(plat::SwipeRight);
  std::weak_ptr<QRCodeResultController> weak = weakSelf();
  swipe_->addTarget([weak](plat::GestureRecognizer& g) {
    if (auto vc = weak.lock()) vc->handleSwipeFrom(static_cast<plat::SwipeGestureRecognizer&>(g));
  });
  view()->addGestureRecognizer(swipe_);
}

void QRCodeResultController::back() {
  plat::WebView& web = *myWebView_->myWebView();
  if (web.canGoBack())
    web.goBack();
  else
    did();
}

void QRCodeResultController::did() {
  plat::NavigationController* nav = navigationController();
  // A page that is the only one in its navigation controller cannot be popped, so it is dismissed,
  // as is one without any. With two or more, only the topmost page pops itself; a page covered by
  // another stays.
  if (!nav || nav->viewControllers().size() < 2) {
    dismissViewController(true);
  } else if (nav->topViewController() == this) {
    nav->popViewController(true);
  }
}

// Unlike the button, a swipe never dismisses: with no page history and no navigation controller it
// does nothing. Checking for the ended state makes one swipe count once.
void QRCodeResultController::handleSwipeFrom(plat::SwipeGestureRecognizer& swipe) {
  if (swipe.state() != plat::GestureState::Ended || !(swipe.direction() & plat::SwipeRight)) return;
  plat::WebView& web = *myWebView_->myWebView();
  if (web.canGoBack()) {
    web.goBack();
  } else if (plat::NavigationController* nav = navigationController(); nav && nav->topViewController() == this) {
    nav->popViewController(true);
  }
}

void QRCodeResultController::reloadHomePage() { myWebView_->myWebView()->load(plat::URLRequest(beginUrl_)); }

// Turning also restores a bar shrunk by scrolling, because navHight_ is set back to the full
// height at the end. An orientation that is neither landscape nor portrait keeps the previous full
// height, button row and bottom inset.
void QRCodeResultController::statusBarOrientationChange() {
  const plat::Orientation o = plat::Screen::main().orientation();
  const bool notch = NotchScreen::isNotchScreen();
  if (plat::isLandscape(o)) {
    navBarHeight = 44;
    navBtnTop_ = 0;
    webViewBottom_ = 0;
    if (notch) {
      leftBtnL_ = 25;
      webViewBottom_ = 20;
    }
  } else if (o == plat::Orientation::Portrait) {
    navBarHeight = notch ? 88 : 64;
    navBtnTop_ = notch ? 44 : 20;
    leftBtnL_ = 0;
    webViewBottom_ = notch ? 34 : 0;
  }
  // Depends on the height chosen above, so it has to follow the branches; a value kept from the
  // old orientation would leave a gap or an overlap under the bar.
  webViewTop_ = GetPlist::floatValue("NavBarAlpha") < 1 ? -navBarHeight : 0;
  navHight_ = navBarHeight;
  layoutScene();
}

void QRCodeResultController::jsChangeNabbarColor(plat::Color color) { navView_->setBackgroundColor(color); }

plat::ImagePtr QRCodeResultController::imageByApplyingAlpha(double alpha, const plat::ImagePtr& image) {
  return image ? image->withAlpha(alpha) : nullptr;
}

void QRCodeResultController::showDocumentTitle(PWKWebView& webView) {
  // A title given by the opener wins. The document's title goes only into the label and title()
  // stays empty, so the label keeps following as the user moves from page to page.
  if (title().empty()) titleLabel_->setText(webView.myWebView()->title());
}

void QRCodeResultController::webViewLoading(PWKWebView& webView) { showDocumentTitle(webView); }
void QRCodeResultController::webViewDidFinishLoad(PWKWebView& webView) { showDocumentTitle(webView); }
