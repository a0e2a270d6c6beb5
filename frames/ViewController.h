// The controller of one web page: it hosts one web container (`myWebView`)
// between its own navigation bar and a bottom strip, with an optional copyright
// button, two pop-up lists that hang from the bar, and a failure-page web view
// (`errorWebView`) under the container. The creator sets beginUrl, navBgColor,
// titleColor, optionally loadUrl and the title, then shows it; the rest it sets up
// from the configuration when its view loads.
//
// Layout follows a few constraint values (navHight, webViewTop, webViewBottom,
// leftBtnTop, leftBtnL, rightBtnR); setting one lays the scene out again.
// Every handler, observer and delegate link to the controller is weak, so a
// closed page goes away with its container and web views.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/ShareMsg.h"
#include "frames/CustomNavBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/CellularData.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "services/CleaningOverlay.h"
#include "web/PWKJSDelegate.h"
#include "web/PWKWebView.h"
#include "web/PWKWebViewDelegate.h"

class ViewController;

// Work of other parts of the app that the page controller runs; unset does nothing.
struct ViewControllerHooks {
  // Clears the app's caches (when the build number changed and local resources are on).
  std::function<void()> cleanCache;

  // Function codes: the red-packet request (code "13"), network watching
  // ("999"), and ending the app after the close confirmation (unset: exit 0).
  // Unset, the page's own getHongBao and startNetworkWatching run.
  std::function<void(ViewController&)> getHongBao;
  std::function<void(ViewController&)> startNetworkWatching;
  std::function<void()> exitApp;
};

class ViewController : public plat::ViewController,
                       public PWKWebViewDelegate,
                       public PWKJSDelegate,
                       public plat::WebUIDelegate,
                       public plat::ScriptMessageHandler {
 public:
  static constexpr double kBarButtonSize = 44;
  static constexpr double kListWidth = 100;
  static constexpr double kListRowHeight = 44;
  static constexpr double kListBottomGap = 88;
  static constexpr double kListAnimation = 0.5;
  static constexpr double kCopyrightHeight = 20;

  // A page controller of the "myView" scene.
  static std::shared_ptr<ViewController> make() { return std::make_shared<ViewController>(); }
  ViewController() = default;
  ~ViewController() override;

  static ViewControllerHooks& hooks();

  // The scene: bar, container, failure page, bottom strip.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // The notification handlers (registered when the view loads).
  void addObserver();
  // The navigation stack holds exactly this one controller.
  bool isTabItemVC() const;

  // Set by the creator.
  const std::string& beginUrl() const { return beginUrl_; }
  void setBeginUrl(std::string url) { beginUrl_ = std::move(url); }
  bool loadUrl() const { return loadUrl_; }
  void setLoadUrl(bool v) { loadUrl_ = v; }
  plat::Color titleColor() const { return titleColor_; }
  void setTitleColor(plat::Color c) { titleColor_ = c; }
  plat::Color navBgColor() const { return navBgColor_; }
  void setNavBgColor(plat::Color c) { navBgColor_ = c; }
  const std::string& jsTitle() const { return jsTitle_; }
  void setJsTitle(std::string t) { jsTitle_ = std::move(t); }
  plat::Color navForeverColor() const { return navForeverColor_; }
  void setNavForeverColor(plat::Color c) { navForeverColor_ = c; }
  bool changeNavColor() const { return changeNavColor_; }
  void setChangeNavColor(bool v) { changeNavColor_ = v; }
  bool navBarHideen() const { return navBarHideen_; }
  void setNavBarHideen(bool v) { navBarHideen_ = v; }
  bool changeOri() const { return changeOri_; }
  void setChangeOri(bool v) { changeOri_ = v; }
  bool isReachable() const { return isReachable_; }
  void setIsReachable(bool v) { isReachable_ = v; }
  plat::Point keyBoardPoint() const { return keyBoardPoint_; }

  // The bar buttons' function codes; an empty code or "-1" hides the button.
  const std::string& leftBtnStrFunction() const { return leftBtnStrFunction_; }
  void setLeftBtnStrFunction(std::string code);
  const std::string& rightBtnStrFunction() const { return rightBtnStrFunction_; }
  void setRightBtnStrFunction(std::string code);

  // Runs a function code of a bar button or pop-up row.
  void navBarFuntion(const std::string& code);
  // The buttons' actions.
  void showLetfView();
  void showMenu();
  void leftCopyBtnAction();
  void rightCopyBtnAction();

  // The pop-up lists.
  void showLeftNavBarTable(plat::Button& button);
  void showRightNavBarTable(plat::Button& button);
  void hiddenNavFunctionList();
  bool isLeftListOpen() const { return leftButton_ && leftButton_->isSelected(); }
  bool isRightListOpen() const { return rightBtn_ && rightBtn_->isSelected(); }

  void keyboardWillShow();
  void keyboardWillHide();

  // A copy of the image at the given opacity.
  static plat::ImagePtr imageByApplyingAlpha(double alpha, const plat::ImagePtr& image);

  // Scene parts.
  PWKWebView* myWebView() const { return myWebView_.get(); }
  const std::shared_ptr<PWKWebView>& myWebViewPtr() const { return myWebView_; }
  CustomNavBar* navView() const { return navView_.lock().get(); }
  plat::Label* titleLabel() const { return titleLabel_.lock().get(); }
  plat::Button* leftButton() const { return leftButton_.get(); }
  plat::Button* rightBtn() const { return rightBtn_.get(); }
  plat::View* navBarLineView() const { return navBarLineView_.lock().get(); }
  plat::View* bottomView() const { return bottomView_.get(); }
  plat::View* showMenuView() const { return showMenuView_.get(); }
  plat::Button* copyrightBtn() const { return copyrightBtn_.get(); }
  plat::WebView* errorWebView() const { return errorWebView_.get(); }
  plat::TableView* leftNavBarTable() const { return leftNavBarTable_.get(); }
  plat::TableView* rightNavBarTable() const { return rightNavBarTable_.get(); }
  plat::View* navBarFunCBGView() const { return navBarFunCBGView_.get(); }

  // Constraints.
  double navHight() const { return navHight_; }
  void setNavHight(double v) {
    navHight_ = v;
    layoutScene();
  }
  double webViewTop() const { return webViewTop_; }
  void setWebViewTop(double v) {
    webViewTop_ = v;
    layoutScene();
  }
  double webViewBottom() const { return webViewBottom_; }
  void setWebViewBottom(double v) {
    webViewBottom_ = v;
    layoutScene();
  }
  double leftBtnTop() const { return leftBtnTop_; }
  void setLeftBtnTop(double v) {
    leftBtnTop_ = v;
    layoutScene();
  }
  double leftBtnL() const { return leftBtnL_; }
  double rightBtnR() const { return rightBtnR_; }

  // Plain fields.
  int statusBarHeight = 0;
  double navBarHeight = 0;
  double navBarAlpha = 0;
  double tabbarAlpha = 0;
  int tabBarNotHiddenHeight = 0;
  int tabBarHiddenHeight = 0;
  bool iphonexBottom = false;
  bool isLocalHTML = false;
  bool scorllHiddenNavbar = false, scorllHiddenTabbar = false;
  bool scrolHiddenNav = false, scrolHiddenTab = false;
  bool dragScrol = false;
  bool alphaHiddenTabbar = false;
  bool changeLaftBtn = false, changeRightBtn = false;
  int firstLoadState = 0;
  int reloadTimes = 0;
  bool isObserver = false;
  bool keyboardShow = false;
  bool isStatusBarHidden = false;
  std::string currentIndex;
  std::string SuspersionShowIndex;
  std::string hongbaoURL, hongbaoTitle, redpacketID;
  plat::Value leftNavBarFunArray = plat::Value::array();
  plat::Value rightNavBarFunArray = plat::Value::array();

  // Network watching, once the launch allows it (function code "999"): the
  // page's own watcher (`hostReach`, made at set-up) tells it of changes.
  static constexpr const char* kCookieSaveKey = "org.Velorn.cookiesave";
  std::shared_ptr<plat::Reachability> hostReach;
  void startNetworkWatching();
  void reachabilityChanged(const plat::Notification& notification);
  void reloadSelf();
  void network();
  void startValidateNetworkAuthorization(std::function<void(plat::CellularDataRestrictedState)> callback);
  // The joined Wi-Fi network's information ("SSID"); none off Wi-Fi. Blocking.
  static std::optional<plat::Value> fetchWifiSSIDInfo();
  static std::string fetchMobileInfo();
  // Saved cookies: every cookie of the web views' store, archived in the
  // user default "org.Velorn.cookiesave", and put back at set-up.
  static void saveCookies();
  static void loadSavedCookies();
  // Local start and failure pages from the local resource map.
  std::optional<std::string> getHtmlPathWithLocalHtml() const;
  static std::optional<LocalResourceMap> readFile();
  static std::optional<plat::Value> jsonStringToKeyValues(const std::string& text);
  // Fetches the page's address (blocking) and writes its text to
  // "<Caches>/Caches/<hash>.html"; the path written, none on failure.
  std::optional<std::string> writeToCache() const;
  // The red packet of the copyright button.
  void getHongBao();
  // Text operations.
  static bool isPureNumandCharacters(std::string_view text);
  static std::optional<std::string> stringFromGBK(std::string_view text) { return PWKWebView::stringFromGBK(text); }
  // Percent escapes decoded as UTF-8; none when they do not decode.
  static std::optional<std::string> decodeString(std::string_view text);

  // Function codes' actions.
  void share();
  void getshareMsg(std::function<void(const ShareMsg&)> completion);
  void gotoBarCode();
  void gotoAbout();
  void cleanCache();
  void myMixedTask();
  // Every kind of the web engine's website data but cookies goes (in the background).
  static void cleanTrash();
  void reloadHomePage();
  void openURLWithBrowser();
  // Opens the address in the browser that `BrowserType` names (empty: the system's).
  static void openInConfiguredBrowser(const std::string& url);
  void showCloseAppConfirmation();
  void goToQRVCWithURL(const std::string& url);
  void pushToQRCodeResultControllerWithUrl(const std::string& url, const std::string& title);
  // Index of the page's navigation wrapper among the tab bar's controllers (0 without one).
  std::size_t tabPosition() const;
  // The cache-cleaning overlay while it shows.
  plat::View* cleaningOverlay() const { return cleaning_.view.get(); }

  // The failure page's script handler and script panels.
  void didReceiveScriptMessage(const plat::ScriptMessage& message) override;

  // Host of the container: load events, titles, scroll-hiding of the bars and
  // the page's commands on the bars, the tab bar and the side menu.
  static constexpr double kBarSlideDuration = 0.5;  // per 44 points of bar height
  // The frames' answers to the container's page-preset questions.
  static void installContainerHooks();
  void webViewDidStartLoad(PWKWebView& webView) override;
  void webViewDidFinishLoad(PWKWebView& webView) override;
  void webViewDidFailLoad(PWKWebView& webView, const plat::WebError& error) override;
  void webViewLoading(PWKWebView& webView) override;
  void webViewDidScroll(PWKWebView& webView) override;
  void webViewDidEndDragging(PWKWebView& webView, bool willDecelerate) override;
  void webViewDidEndDecelerating(PWKWebView& webView) override;
  void webViewWillBeginDragging(PWKWebView& webView) override;
  std::optional<std::string> webViewTitle() override;
  void setVCTitle(const std::optional<std::string>& title) override;
  bool respondsToHiddenTabbar() const override { return true; }
  bool respondsToHiddenNavBar() const override { return true; }
  void jsHiddenTabbar(bool hidden) override;
  void jsHiddenTabbarNonParametric() override;
  void jsHiddenNavBar(bool hidden) override;
  void jsHiddenNavBarNonParametric() override;
  void jsShowLeftView(bool show) override;
  void jsCtrlNavLeftBtnFun(const std::string& function, const std::string& btnImageUrl, bool forever) override;
  void jsCtrlNavRightBtnFun(const std::string& function, const std::string& btnImageUrl, bool forever) override;
  void jsChangeNabbarColor(plat::Color color, bool forever) override;
  void jsChangeTabbarBtnTitle(const TabbarButtonChange& change) override;
  void jscontrolTabbarForeverHidden() override;
  void jscontrolNavbarForeverHidden() override;
  void jsChangeNavbarAlpha(plat::Color color, double alpha) override;
  void jsChangeTabbarAlpha(double alpha) override;
  void jsChangeNavbarString(const std::string& title, std::optional<plat::Color> color) override;
  void jsChangeBeforeLineNavcolor(const std::string& color, double alpha) override;
  void jsSlideHideTab(bool flag) override { scorllHiddenTabbar = flag; }
  void jsSlideHideNav(bool flag) override { scorllHiddenNavbar = flag; }
  void jsControlNavLeftBtnFunction(const std::string& code) { setLeftBtnStrFunction(code); }
  void runJavaScriptAlertPanel(plat::WebView& webView, const std::string& message, const plat::FrameInfo& frame,
                               std::function<void()> completion) override;
  bool isHaveNet();
  // The full bar height H of the scroll-hiding rules.
  double fullBarHeight() const;
  // The title a page shows by the page title rule (none: leave it).
  std::string pageTitle(bool loading);
  // The failure page's two scripts for an error.
  static std::string errorTitleScript(const plat::WebError& error);
  static std::string errorCodeScript(const plat::WebError& error);

  // The container's navigations (ViewControllerNavigation.cpp).
  bool respondsToShouldStartLoad() const override;
  bool webViewShouldStartLoadWithRequest(PWKWebView& webView, const plat::URLRequest& request) override;

 private:
  std::weak_ptr<ViewController> weakSelf();
  void layoutScene();
  void setUpBar();
  void setUpStatusStrip();
  void setUpTabLayoutInsets();
  void setUpSinglePageInsets();
  // The two bottom insets, with the home-indicator addition on a notch screen.
  void layBottomInsets(double homeIndicator);
  bool tabBarViewShown() const;
  void makeCopyrightButton();
  void makeErrorWebView();
  // Fills the failure page with the error's texts, making it first if needed.
  void showErrorTexts(const plat::WebError& error);
  void loadStartPage();
  // A bar button's image and visibility for its code.
  void showButtonForCode(plat::Button& button, const std::string& code, const std::string& imageKey);

  // Pop-up lists (one side each).
  struct ListSide;
  ListSide side(bool left);
  void toggleList(bool left, plat::Button& button);
  std::shared_ptr<plat::TableView> makeList(bool left);
  void placeList(bool left, bool open);
  double listInset(bool left) const;
  void selectRow(bool left, int row);

  // Handlers of the frames' notifications.
  void statusBarOrientationChange();
  void tabBarClick(const plat::Notification& n);
  void tabBarFunctionClick(const plat::Notification& n);
  void QRCodeResult(const plat::Notification& n);
  void QRCodeResult12(const plat::Notification& n);
  void functionPWKWebview(const plat::Notification& n);
  void changeTabbarBgColor(const plat::Notification& n);
  void statusBarHidden(const plat::Notification& n);
  void suspersionBtnClick(const plat::Notification& n);
  void setCopyrightBtn(const plat::Notification& n);
  void jumpToPELK();
  // The tab bar shows on a tab's first page and hides above it.
  void tabBarAppearance(bool isTabItem);
  // Local start page and failure page.
  bool getIsLocalHTML();
  void loadLocalStartPage();
  std::optional<std::string> readLoadFail();
  // Kept while the page lives, so that its notifier can answer.
  std::shared_ptr<plat::CellularData> cellularData_;

  // Container host helpers.
  void presetButton(bool left, const plat::Value& preset);
  void restoreConfiguredButtons();
  void setBarButton(bool left, const std::string& code, const std::string& imageUrl, bool forever);
  void animateBar(double duration, double navHight, double webViewTop);
  bool landscape() const;
  int buttonImageGeneration_[2] = {0, 0};  // left, right: the newest image request

  std::string beginUrl_;
  bool loadUrl_ = false;
  plat::Color titleColor_ = plat::Color::black();
  plat::Color navBgColor_ = plat::Color::white();
  std::string jsTitle_;
  plat::Color navForeverColor_;
  bool changeNavColor_ = false;
  bool navBarHideen_ = false;
  bool changeOri_ = false;
  bool isReachable_ = true;
  std::string leftBtnStrFunction_, rightBtnStrFunction_;
  plat::Point keyBoardPoint_;
  std::string urlStr_;

  std::shared_ptr<PWKWebView> myWebView_;
  std::weak_ptr<CustomNavBar> navView_;
  std::weak_ptr<plat::Label> titleLabel_;
  // The buttons stay held: their selected state tells which list is open.
  std::shared_ptr<plat::Button> leftButton_, rightBtn_;
  std::weak_ptr<plat::View> navBarLineView_;
  std::shared_ptr<plat::View> bottomView_;
  std::shared_ptr<plat::View> showMenuView_;
  std::shared_ptr<plat::Button> copyrightBtn_;
  // The failure page, made when a load first fails (a web view of its own
  // costs a web process); its texts wait until its page has loaded.
  std::shared_ptr<plat::WebView> errorWebView_;
  std::shared_ptr<plat::WebNavigationDelegate> errorPageLoad_;
  bool errorPageLoaded_ = false;
  std::vector<std::string> errorPageScripts_;
  std::shared_ptr<plat::TableView> leftNavBarTable_, rightNavBarTable_;
  std::shared_ptr<plat::View> navBarFunCBGView_;

  // Function codes.
  CleaningOverlay cleaning_;
  void runInCurrentWebView(const std::string& script);
  void showPlainAlert(const std::string& title, const std::string& message);

  double navHight_ = 64;
  double webViewTop_ = 0;
  double webViewBottom_ = 0;
  double leftBtnTop_ = 20;
  double leftBtnL_ = 0;
  double rightBtnR_ = 0;
};
