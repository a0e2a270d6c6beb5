// Set-up of the web page controller when its view loads: the bars, the bottom
// insets, the failure page (made on the first failure) and the start address; appearance, keyboard and the
// notifications it observes.
#include "frames/ViewController.h"

#include <utility>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/AddressEncoding.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
// Bar colours straight from the configuration: base-16 text, empty is clear.
plat::Color configColor(const char* key, double alpha) {
  return ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey(key), alpha);
}

bool hidesButton(const std::string& code) { return code.empty() || code == "-1"; }
}  // namespace

// One instance for the whole app, made on first use; a hook set here counts for every page
// controller.
ViewControllerHooks& ViewController::hooks() {
  static ViewControllerHooks h;
  return h;
}

// Observers are registered under this address, so they must be gone before it can be reused.
ViewController::~ViewController() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

std::weak_ptr<ViewController> ViewController::weakSelf() {
  return std::static_pointer_cast<ViewController>(shared_from_this());
}

// Stacks the scene from back to front: container, bottom strip, bar, pop-up view. The bar comes
// after the container so that a translucent bar can lie over the page. Bar, label and line are
// kept in weak members because the view tree owns them, while the local variables hold them until
// they are added.
void ViewController::loadView() {
  const plat::Rect b = plat::Screen::main().bounds();
  auto root = plat::View::make(b);
  root->setBackgroundColor(plat::Color::white());
  setView(root);

  myWebView_ = PWKWebView::make(b);
  root->addSubview(myWebView_);

  bottomView_ = plat::View::make(plat::Rect());
  root->addSubview(bottomView_);

  auto bar = plat::View::make<CustomNavBar>(plat::Rect(0, 0, b.width(), navHight_));
  // A bar shrunk to the status-bar strip shows nothing of its buttons below it.
  bar->setClipsToBounds(true);
  root->addSubview(bar);
  navView_ = bar;

  auto title = plat::View::make<plat::Label>();
  title->setFont(17, true);
  title->setTextAlignment(plat::TextAlignment::Center);
  bar->addSubview(title);
  titleLabel_ = title;

  leftButton_ = plat::View::make<plat::Button>();
  rightBtn_ = plat::View::make<plat::Button>();
  bar->addSubview(leftButton_);
  bar->addSubview(rightBtn_);
  // The controller holds both buttons, so a shared pointer in their handlers would form a cycle
  // and the page would never be freed.
  std::weak_ptr<ViewController> weak = weakSelf();
  leftButton_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto vc = weak.lock()) vc->showLetfView();
  });
  rightBtn_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto vc = weak.lock()) vc->showMenu();
  });

  auto line = plat::View::make(plat::Rect());
  line->setBackgroundColor(plat::Color{0.85, 0.85, 0.85, 1});
  bar->addSubview(line);
  navBarLineView_ = line;

  showMenuView_ = plat::View::make(plat::Rect(b.width() - 120, 0, 120, 0));
  root->addSubview(showMenuView_);
  layoutScene();
}

void ViewController::viewWillLayoutSubviews() { layoutScene(); }

// Turns the constraint fields into frames. The constraint setters may call it before the view
// loads; the value is then only stored, and loadView's own call applies it.
void ViewController::layoutScene() {
  if (!isViewLoaded()) return;
  const plat::Rect b = view()->bounds();
  const double w = b.width(), h = b.height();
  if (auto bar = navView_.lock()) {
    bar->setFrame(plat::Rect(0, 0, w, navHight_));
    leftButton_->setFrame(plat::Rect(leftBtnL_, leftBtnTop_, kBarButtonSize, kBarButtonSize));
    rightBtn_->setFrame(plat::Rect(w - rightBtnR_ - kBarButtonSize, leftBtnTop_, kBarButtonSize, kBarButtonSize));
    // The left button's space is kept free on both sides, which centres the title: with leftBtnL_
    // at 0 each side is 52, and a 375-point bar leaves 271. Below 104 points the width is held at
    // 0.
    const double side = leftBtnL_ + kBarButtonSize + 8;
    if (auto t = titleLabel_.lock())
      t->setFrame(plat::Rect(side, leftBtnTop_, std::max(0.0, w - 2 * side), kBarButtonSize));
    if (auto l = navBarLineView_.lock()) l->setFrame(plat::Rect(0, navHight_ - 0.5, w, 0.5));
  }
  // webViewTop_ is an offset from the bar's lower edge, not from the top of the view: under a
  // 64-point bar, 0 starts the page at 64 and -64 starts it at 0, behind the bar.
  const double top = navHight_ + webViewTop_;
  const double bottom = h - webViewBottom_;
  const plat::Rect page(0, top, w, std::max(0.0, bottom - top));
  if (myWebView_) myWebView_->setFrame(page);
  if (errorWebView_) errorWebView_->setFrame(page);
  if (bottomView_) bottomView_->setFrame(plat::Rect(0, bottom, w, std::max(0.0, webViewBottom_)));
  if (copyrightBtn_) copyrightBtn_->setFrame(plat::Rect(0, page.maxY(), w, kCopyrightHeight));
  if (leftNavBarTable_) placeList(true, isLeftListOpen());
  if (rightNavBarTable_) placeList(false, isRightListOpen());
}

// Reads the configuration into fields, lets the set-up methods derive the layout values from them,
// then starts the first load. The order matters: the status bar height and NavBarAlpha are read
// before setUpBar and setUpStatusStrip use them, the delegates are in place before loadStartPage
// so that the first load's events arrive, and layoutScene comes last because the set-up methods
// write the constraint fields directly.
void ViewController::viewDidLoad() {
  plat::ViewController::viewDidLoad();
  if (GetPlist::isOn("isReadResource")) {
    // Local resources may have changed with a new build: its caches go.
    const std::string build = plat::Bundle::main().version();
    plat::UserDefaults& defaults = plat::UserDefaults::standard();
    // A missing entry counts as a changed build, so the first run clears the caches as well. The
    // new version is stored at once, so the clearing runs once for each change of build.
    if (!defaults.hasKey("myBundleVersion") || defaults.stringForKey("myBundleVersion") != build) {
      defaults.setString("myBundleVersion", build);
      if (hooks().cleanCache) hooks().cleanCache();
    }
  }
  isLocalHTML = getIsLocalHTML();
  iphonexBottom = GetPlist::isOn("iphonexBottom") || GetPlist::isOn("is_bottom_menu");
  view()->setBackgroundColor(plat::Color::white());
  bottomView_->setBackgroundColor(configColor("iPhoneXColor", 1));
  addObserver();
  scorllHiddenNavbar = GetPlist::isOn("SlideHideNavLayout");
  scorllHiddenTabbar = GetPlist::isOn("SlideHideTabLayout");

  const double statusBar = plat::Screen::main().statusBarFrame().height();
  // The fraction is dropped here but kept in leftBtnTop_: 47.5 gives 47, and so a navBarHeight of
  // 91, with the buttons at 47.5. A height of 20 gives 64.
  statusBarHeight = static_cast<int>(statusBar);
  navBarHeight = statusBarHeight + 44;
  leftBtnTop_ = statusBar;
  navBarAlpha = GetPlist::floatValue("NavBarAlpha");

  if (GetPlist::isOn("is_nav_menu"))
    setUpBar();
  else
    setUpStatusStrip();
  if (GetPlist::isOn("is_bottom_menu"))
    setUpTabLayoutInsets();
  else
    setUpSinglePageInsets();

  showMenuView_->setHidden(true);
  urlStr_ = beginUrl_;

  myWebView_->myWebView()->setShowsVerticalScrollIndicator(false);
  std::shared_ptr<ViewController> me = std::static_pointer_cast<ViewController>(shared_from_this());
  myWebView_->setDelegate(std::static_pointer_cast<PWKWebViewDelegate>(me));
  myWebView_->setJsDelegate(std::static_pointer_cast<PWKJSDelegate>(me));

  loadStartPage();
  loadSavedCookies();
  if (navBarAlpha == 0) {
    if (auto bar = navView_.lock()) bar->setCanTouch(false);
    if (auto t = titleLabel_.lock()) t->setHidden(true);
  }
  isObserver = false;
  reloadTimes = 0;
  hostReach = plat::Reachability::reachabilityWithHostName(plat::BuildSettings::get("reachability_host"));
  hostReach->startNotifier();
  // A page that starts without a network knows it: the network's first
  // return then reloads a first load that failed.
  isReachable_ = hostReach->currentReachabilityStatus() != plat::NetworkStatus::NotReachable;
  layoutScene();
}

// Sets up the full bar. With an alpha below 1 the page moves up by the bar's height and runs
// beneath it, and the hairline is hidden; otherwise the page starts below the bar.
void ViewController::setUpBar() {
  auto bar = navView_.lock();
  auto title = titleLabel_.lock();
  webViewTop_ = navBarAlpha < 1 ? -navBarHeight : 0;
  navHight_ = navBarHeight;
  title->setTextColor(titleColor_);
  if (const std::int64_t font = GetPlist::integerValue("NavBarTitleFont"); font != 0)
    title->setFont(static_cast<double>(font));
  // Other values leave the bar's background as it is, and navForeverColor_ is filled for "0"
  // alone.
  const std::string type = GetPlist::enumText("navBackgroundType");
  if (type == "1") {
    bar->setBackgroundImage(
        imageByApplyingAlpha(navBarAlpha, plat::Image::named(GetPlist::enumText("navBackgroundImageiOS"))));
  } else if (type == "0") {
    bar->setBackgroundColor(navBgColor_);
    navForeverColor_ = navBgColor_;
  }
  title->setUserInteractionEnabled(false);
  if (GetPlist::isOn("isNavTitle")) {
    // The this-> is needed, as the local label named title hides the method. An untitled
    // controller leaves the label's text alone.
    if (!this->title().empty()) title->setText(this->title());
  } else {
    title->setHidden(true);
  }
  leftButton_->setImageContentMode(plat::ContentMode::AspectFit);
  rightBtn_->setImageContentMode(plat::ContentMode::AspectFit);
  auto line = navBarLineView_.lock();
  if (navBarAlpha < 1) line->setHidden(true);
  setLeftBtnStrFunction(GetPlist::enumText("NavBarLeftBtnFunction"));
  setRightBtnStrFunction(GetPlist::enumText("NavBarRightBtnFunction"));
  showButtonForCode(*leftButton_, leftBtnStrFunction_, "LeftBtn");
  showButtonForCode(*rightBtn_, rightBtnStrFunction_, "RightBtn");
  line->setBackgroundColor(configColor("NavBarLineColor", navBarAlpha));
}

// Without a full bar the view shrinks to the status bar's strip: a navBarHeight of 64 less 44
// leaves 20. A NavBarAlpha below 1 or a hidden status bar leaves no strip, and the page starts at
// the top.
void ViewController::setUpStatusStrip() {
  const bool statusBarHidden = plat::Screen::main().isStatusBarHidden();
  navHight_ = (navBarAlpha < 1 || statusBarHidden) ? 0 : navBarHeight - 44;
  if (auto line = navBarLineView_.lock()) line->setHidden(true);
  navBarHideen_ = true;
  webViewTop_ = 0;
  if (auto bar = navView_.lock()) bar->setBackgroundColor(configColor("StatusBarColor", navBarAlpha));
  if (auto title = titleLabel_.lock()) title->setHidden(true);
  // Overrides the SlideHideNavLayout value read in viewDidLoad, so this must run after it.
  scorllHiddenNavbar = false;
}

void ViewController::setUpTabLayoutInsets() {
  tabbarAlpha = GetPlist::floatValue("TabbarAlpha");
  const plat::Rect b = view()->bounds();
  // Taller than wide passes 34; anything else, a square included, passes 20. The call has to come
  // first, as it works out the tabBarNotHiddenHeight read below.
  layBottomInsets(b.height() > b.width() ? 34 : 20);
  webViewBottom_ = tabBarNotHiddenHeight;
}

void ViewController::setUpSinglePageInsets() {
  layBottomInsets(34);
  if (GetPlist::isOn("is_copyrightBtn")) makeCopyrightButton();
  webViewBottom_ = tabBarHiddenHeight;
}

void ViewController::makeCopyrightButton() {
  copyrightBtn_ = plat::View::make<plat::Button>();
  copyrightBtn_->setBackgroundColor(plat::Color::white().withAlpha(GetPlist::floatValue("TabbarAlpha")));
  copyrightBtn_->setFont(13);
  // Until a red packet arrives the button stays untitled in red-packet mode.
  if (GetPlist::isEqual("WebAppCodeVersion", "3")) copyrightBtn_->setTitle(GetPlist::enumText("copyrightTitle"));
  copyrightBtn_->setTitleColor(plat::Color::black());
  std::weak_ptr<ViewController> weak = weakSelf();
  copyrightBtn_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto vc = weak.lock()) vc->jumpToPELK();
  });
  view()->addSubview(copyrightBtn_);
}

void ViewController::makeErrorWebView() {
  plat::WebViewConfiguration config;
  config.processPool = PWKWebView::sharedProcessPool();
  // The failure page talks to the controller; the handler holds it weakly.
  std::shared_ptr<plat::ScriptMessageHandler> handler(shared_from_this(),
                                                      static_cast<plat::ScriptMessageHandler*>(this));
  // The handler pointer shares the controller's ownership count and only views it as another base.
  // A shared pointer made from the bare this would have its own count and delete the controller a
  // second time. The weak one passed on expires together with the controller.
  config.userContentController->addScriptMessageHandler(std::weak_ptr<plat::ScriptMessageHandler>(handler),
                                                        "local_Dorvex_obj");
  errorWebView_ = plat::WebView::create(view()->bounds(), config);
  errorWebView_->setUIDelegate(
      std::shared_ptr<plat::WebUIDelegate>(shared_from_this(), static_cast<plat::WebUIDelegate*>(this)));
  // The error's texts go in once the failure page has loaded.
  struct PageLoad : plat::WebNavigationDelegate {
    std::weak_ptr<ViewController> page;
    void didFinishNavigation(plat::WebView&) override {
      auto vc = page.lock();
      if (!vc || vc->errorPageLoaded_) return;
      // The flag goes up before the queue is emptied, so texts from then on run directly. The
      // exchange leaves the member empty, and the loop walks the list it took, in the order the
      // scripts were queued.
      vc->errorPageLoaded_ = true;
      for (const std::string& script : std::exchange(vc->errorPageScripts_, {}))
        vc->errorWebView_->evaluateJavaScript(script);
    }
  };
  auto load = std::make_shared<PageLoad>();
  load->page = weakSelf();
  errorPageLoad_ = load;
  errorWebView_->setNavigationDelegate(errorPageLoad_);
  view()->insertSubviewBelow(errorWebView_, myWebView_.get());
  layoutScene();
  if (std::optional<std::string> path = readLoadFail())
    errorWebView_->load(plat::URLRequest("file://" + *path));
  else
    errorPageLoaded_ = true;  // nothing to wait for
}

// Scripts run at once when the failure page is ready and wait in errorPageScripts_ until then. If
// a second failure comes before that, its texts are queued after the first ones and so are applied
// last.
void ViewController::showErrorTexts(const plat::WebError& error) {
  if (!errorWebView_) makeErrorWebView();
  // Copied by value, since the elements of an initializer list are const and could not be moved
  // into the queue.
  for (std::string script : {errorTitleScript(error), errorCodeScript(error)}) {
    if (errorPageLoaded_)
      errorWebView_->evaluateJavaScript(script);
    else
      errorPageScripts_.push_back(std::move(script));
  }
}

void ViewController::loadStartPage() {
  // With a bottom menu the address loads just when the creator set loadUrl_; without one it loads
  // regardless. A local start page replaces the address in both cases.
  if ((!GetPlist::isOn("is_bottom_menu") || loadUrl_) && !isLocalHTML) {
    std::optional<std::string> address = plat::encodedAddress(beginUrl_);
    if (address) {
      myWebView_->setCurrentUrlStr(*address);
      myWebView_->myWebView()->load(plat::URLRequest(*address));
    } else {
      plat::logf("ViewController: no start address to load (\"%s\")", beginUrl_.c_str());
    }
  }
  if (isLocalHTML) loadLocalStartPage();
}

void ViewController::showButtonForCode(plat::Button& button, const std::string& code, const std::string& imageKey) {
  if (hidesButton(code)) {
    button.setHidden(true);
    return;
  }
  button.setImage(plat::Image::named(GetPlist::enumText(imageKey)), plat::ControlNormal);
  button.setHidden(false);
}

// May run before the view loads, when there is no button to hide; the code is kept. With
// is_nav_menu on, setUpBar later replaces it by the configured one. The image is not touched here.
void ViewController::setLeftBtnStrFunction(std::string code) {
  leftBtnStrFunction_ = std::move(code);
  if (leftButton_) leftButton_->setHidden(hidesButton(leftBtnStrFunction_));
}

void ViewController::setRightBtnStrFunction(std::string code) {
  rightBtnStrFunction_ = std::move(code);
  if (rightBtn_) rightBtn_->setHidden(hidesButton(rightBtnStrFunction_));
}

plat::ImagePtr ViewController::imageByApplyingAlpha(double alpha, const plat::ImagePtr& image) {
  return image ? image->withAlpha(alpha) : nullptr;
}

bool ViewController::isTabItemVC() const {
  plat::NavigationController* nav = navigationController();
  return nav && nav->viewControllers().size() == 1;
}

void ViewController::viewWillAppear(bool animated) {
  plat::ViewController::viewWillAppear(animated);
  if (tabBarController()) tabBarAppearance(isTabItemVC());
}

void ViewController::viewWillDisappear(bool animated) {
  plat::ViewController::viewWillDisappear(animated);
  hiddenNavFunctionList();
}

// Saves the scroll position that keyboardWillHide puts back, undoing any scrolling done while the
// keyboard was up.
void ViewController::keyboardWillShow() {
  keyboardShow = true;
  keyBoardPoint_ = myWebView_->myWebView()->contentOffset();
}

void ViewController::keyboardWillHide() {
  keyboardShow = false;
  myWebView_->myWebView()->setContentOffset(keyBoardPoint_);
}

void ViewController::addObserver() {
  plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
  std::weak_ptr<ViewController> weak = weakSelf();
  using Handler = void (ViewController::*)(const plat::Notification&);
  // The stored closure copies the weak pointer and the handler, so it does not depend on this
  // function's locals once it returns. The handlers without a parameter do not fit this signature
  // and are registered by hand.
  auto on = [&](const char* name, Handler handler) {
    center.addObserver(this, name, [weak, handler](const plat::Notification& n) {
      if (auto vc = weak.lock()) ((*vc).*handler)(n);
    });
  };
  center.addObserver(this, plat::Screen::kOrientationDidChangeNotification, [weak](const plat::Notification&) {
    if (auto vc = weak.lock()) vc->statusBarOrientationChange();
  });
  on("TabBarClick", &ViewController::tabBarClick);
  on("TabBarFunctionClick", &ViewController::tabBarFunctionClick);
  on("QRCodeResult", &ViewController::QRCodeResult);
  on("QRCodeResult12", &ViewController::QRCodeResult12);
  on("functionPWKWebview", &ViewController::functionPWKWebview);
  on("tabbarcolor", &ViewController::changeTabbarBgColor);
  on("StatusBarHidden", &ViewController::statusBarHidden);
  on("SuspersionBtnClick", &ViewController::suspersionBtnClick);
  on("setCopyrightBtn", &ViewController::setCopyrightBtn);
  center.addObserver(this, plat::Keyboard::kWillShowNotification, [weak](const plat::Notification&) {
    if (auto vc = weak.lock()) vc->keyboardWillShow();
  });
  center.addObserver(this, plat::Keyboard::kWillHideNotification, [weak](const plat::Notification&) {
    if (auto vc = weak.lock()) vc->keyboardWillHide();
  });
}
