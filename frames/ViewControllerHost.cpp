// The page controller as host of its container and of its failure page: page
// start, load progress and finish, titles, the first-run retry and the failure
// page, and the frames' answers to the container's page-preset questions.
#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/KeyChainStore.h"
#include "base/NotchScreen.h"
#include "frames/ContainerRoot.h"
#include "frames/GXViewController.h"
#include "frames/NativePageRouting.h"
#include "frames/PagePreset.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/foundation/Log.h"
#include "platform/net/AddressEncoding.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "web/ScriptText.h"

namespace {

// A true result also proves that the preset exists, so callers may dereference it straight after
// this test.
bool presetStylesBar(const std::optional<plat::Value>& preset) {
  return preset && ConfigValue::isEqual((*preset)["NavBarShow"], "1");
}

// Text of nothing but blanks returns early, before the substr arithmetic would meet npos. For "
// OK \n" the first kept index is 2 and the last is 3, so two characters remain: "OK".
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool navTitlesOn() { return GetPlist::isOn("is_nav_menu") && GetPlist::isOn("isNavTitle"); }

}  // namespace

namespace {
std::shared_ptr<SliderViewController> slider() { return SliderViewController::sharedSliderController(); }
}  // namespace

const plat::Value* ContainerRoot::pagePreset(const std::string& address, bool last) {
  const plat::Value& list = slider()->preloadArray();
  return last ? PagePreset::lastMatch(list, address) : PagePreset::firstMatch(list, address);
}
bool ContainerRoot::hasPresets() { return slider()->preloadArray().size() > 0; }
std::optional<std::string> ContainerRoot::foreverOrientation() { return slider()->foreverOrientation(); }
std::optional<bool> ContainerRoot::showNavBar() { return slider()->showNavBar(); }
std::optional<bool> ContainerRoot::showTabBar() { return slider()->showTabBar(); }
void ContainerRoot::setScreenOrientation(int code) { slider()->setScreenOrientation(code); }
void ContainerRoot::setShowTabBar(bool show) { slider()->setShowTabBar(show); }
void ContainerRoot::setShowNavBar(bool show) { slider()->setShowNavBar(show); }
void ContainerRoot::setForeverOrientation(std::optional<std::string> code) {
  slider()->setForeverOrientation(std::move(code));
}
void ContainerRoot::setSBarHidden(bool hidden) { slider()->setSBarHidden(hidden); }
void ContainerRoot::setCurrentSBarHidden(bool hidden) { slider()->setCurrentSBarHidden(hidden); }
void ContainerRoot::setSwipeFun(int mode) { slider()->setSwipeFun(mode); }
int ContainerRoot::swipeFun() { return slider()->swipeFun(); }
bool ContainerRoot::currentSBarHidden() { return slider()->currentSBarHidden(); }
bool ContainerRoot::isNotchScreen() { return NotchScreen::isNotchScreen(); }
std::optional<std::string> ContainerRoot::networkType() { return slider()->networkType(); }
void ContainerRoot::setNetworkType(const std::string& type) { slider()->setNetworkType(type); }

// The tab bar of the container's host.
double ContainerRoot::tabAlpha(PWKWebView& container) {
  GXViewController* tabs = GXViewController::of(container.delegateController());
  // The answer 0 covers both a container without a tab host and a fully clear tab bar.
  // changeTabbarBgColor reads 0 as no answer and then takes the alpha from its notification.
  return tabs ? tabs->tabAlpha() : 0.0;
}
std::optional<plat::Color> ContainerRoot::tabBarBackgroundColor(PWKWebView& container) {
  GXViewController* tabs = GXViewController::of(container.delegateController());
  // No tab host and a host without a bar view give the same empty answer.
  if (!tabs || !tabs->tabBarView()) return std::nullopt;
  return tabs->tabBarView()->backgroundColor();
}
bool ContainerRoot::selectTab(PWKWebView& container, std::size_t index) {
  GXViewController* tabs = GXViewController::of(container.viewController());
  if (tabs) tabs->selectedIndex(index);
  // True says that a tab host was found and given the index. It does not say that the selected tab
  // changed.
  return tabs != nullptr;
}
void ContainerRoot::restoreTabBar(PWKWebView& container, bool pageStart) {
  if (GXViewController* tabs = GXViewController::of(container.delegateController()))
    tabs->restoreLastingLook(pageStart);
}
void ContainerRoot::restoreStatusBar(PWKWebView& container) {
  auto root = slider();
  // Nothing to do while the current state already equals the lasting one, so repeated calls leave
  // the screen alone.
  if (root->currentSBarHidden() == root->sBarHidden()) return;
  // The status bar is put back only in an upright container. One of 800 by 400 keeps its current
  // state, and so does a square one.
  if (container.frame().height() <= container.frame().width()) return;
  plat::Screen::main().setStatusBarHidden(root->sBarHidden());
  // The recorded state must change together with the screen, or the comparison at the top would
  // ask for the same change again on the next call.
  root->setCurrentSBarHidden(root->sBarHidden());
}

bool ContainerRoot::openNativePage(PWKWebView& container, const std::string& link) {
  return NativePageRouting::openNativePage(container, link);
}

void ContainerRoot::hiddenLunchImageWithResult(std::function<void(bool)> result) {
  slider()->hiddenLunchImageWithResult(std::move(result));
}
bool ContainerRoot::launchImageGone() {
  // Without a launch sequence the answer is false, the same as while the splash is still showing.
  LaunchSequence* launch = slider()->launchSequence();
  return launch && launch->splashEnded();
}

// The container's questions about presets, bars and tabs reach this code through the root set
// here. changeTabbarBgColor, for one, asks PWKWebView::root() for the tab alpha, so the hook has
// to be installed before such calls can be answered by ContainerRoot.
void ViewController::installContainerHooks() { PWKWebView::setRoot(std::make_shared<ContainerRoot>()); }

// The page title rule.
std::string ViewController::pageTitle(bool loading) {
  // The sources are tried in order: the title of a preset that styles the bar, then the
  // controller's own title on the first page, then the title the web page reports.
  const std::optional<plat::Value>& preset = myWebView_->preloadDic();
  if (presetStylesBar(preset) && !ConfigValue::enumText((*preset)["Title"]).empty())
    return ConfigValue::enumText((*preset)["Title"]);
  plat::WebView& web = *myWebView_->myWebView();
  // The begin address counts as the first page even when there is history. Otherwise there must be
  // nothing to go back to and, during loading, at most one entry in webArray: with two entries and
  // no back history, a loading page takes the web title, while the same page once finished counts
  // as first.
  const bool firstPage =
      web.url() == beginUrl_ || (!web.canGoBack() && (!loading || myWebView_->webArray().size() <= 1));
  // jsTitle_ stands in for the controller's title but does not replace the test on it: with an
  // empty title() the web page's title is used even if jsTitle_ is set.
  if (firstPage && !title().empty()) return jsTitle_.empty() ? title() : jsTitle_;
  return web.title();
}

void ViewController::webViewDidStartLoad(PWKWebView& container) {
  // Open lists are closed first, since the buttons they hang from may change below.
  hiddenNavFunctionList();
  auto slider = SliderViewController::sharedSliderController();
  const std::optional<std::string>& forever = slider->foreverOrientation();
  const std::optional<plat::Value>& preset = container.preloadDic();
  const bool navMenu = GetPlist::isOn("is_nav_menu");
  if (preset) {
    const plat::Value& p = *preset;
    if (PagePreset::controlOrientation(p)) {
      const std::string code = ConfigValue::enumText(p["ControlOrientation"]);
      // Upright and "every orientation" only undo a page-fixed orientation.
      const bool undoOnly = code == "0" || code == "1";
      // With code "0", nothing happens when there is no lasting orientation or when it is "0" too,
      // while a lasting "2" is overridden with 0. A code such as "2" is applied whatever the
      // lasting value is.
      if (!undoOnly || (forever && *forever != code))
        slider->setScreenOrientation(static_cast<int>(ConfigValue::integer(p["ControlOrientation"])));
    }
    if (navMenu && presetStylesBar(preset)) {
      if (auto label = titleLabel_.lock()) {
        // An empty title or an unreadable colour leaves the label as it was, so a preset can style
        // one without the other.
        if (const std::string t = ConfigValue::enumText(p["Title"]); !t.empty()) label->setText(t);
        if (auto c = ColorExtras::colorWithHexString_alpha(p["TitleColor"], 1)) label->setTextColor(*c);
      }
      presetButton(true, p);
      presetButton(false, p);
    }
  } else {
    int current = static_cast<int>(plat::Screen::main().orientation());
    // Value 3 is compared as 2, so a lasting "2" is already satisfied in both positions and the
    // screen is not turned.
    if (current == 3) current = 2;
    const std::string text = std::to_string(current);
    if (forever) {
      if (*forever != text) slider->setScreenOrientation(static_cast<int>(ConfigValue::integer(plat::Value(*forever))));
    } else if (text != "1" && text != "0") {
      // No lasting orientation is set, yet the screen is at neither 0 nor 1, so it is released
      // with code 0. changeOri_ records that this happened.
      slider->setScreenOrientation(0);
      changeOri_ = true;
    }
    if (navMenu) {
      if (auto label = titleLabel_.lock()) label->setTextColor(titleColor_);
      if (changeLaftBtn) restoreConfiguredButtons();
      if (changeRightBtn) showButtonForCode(*rightBtn_, rightBtnStrFunction_, "RightBtn");
      // jsChangeNabbarColor sets this flag for a colour meant for one page. The lasting look is
      // put back here once, and the flag is cleared so that later page starts leave the bar alone.
      if (changeNavColor_) {
        auto bar = navView_.lock();
        const std::string type = GetPlist::enumText("navBackgroundType");
        if (type == "1") {
          // The alpha is read before the image is built, because the image is made with it.
          navBarAlpha = GetPlist::floatValue("NavBarAlpha");
          bar->setBackgroundColor(plat::Color::clear());
          bar->setBackgroundImage(
              imageByApplyingAlpha(navBarAlpha, plat::Image::named(GetPlist::enumText("navBackgroundImageiOS"))));
        } else if (type == "0") {
          bar->setBackgroundImage(nullptr);
          bar->setBackgroundColor(navForeverColor_);
          // navBarAlpha has to follow the colour's alpha: jsHiddenNavBar reads it to decide
          // whether the page starts below the bar or runs beneath it.
          navBarAlpha = navForeverColor_.a;
        }
        changeNavColor_ = false;
      }
    }
  }
  // A failed load hides the container to uncover the failure page, so each new start shows it
  // again.
  container.setHidden(false);
}

void ViewController::webViewLoading(PWKWebView& container) {
  if (navTitlesOn()) {
    if (auto label = titleLabel_.lock()) {
      const std::optional<plat::Value>& preset = container.preloadDic();
      std::optional<plat::Color> color;
      if (presetStylesBar(preset)) color = ColorExtras::colorWithHexString_alpha((*preset)["TitleColor"], 1);
      // The colour is set on every call, so one left by an earlier preset gives way to titleColor_
      // when this page names none or an unreadable one.
      label->setTextColor(color.value_or(titleColor_));
      label->setText(pageTitle(true));
    }
  }
  if (GetPlist::floatValue("TabbarAlpha") < 1 && GetPlist::isOn("is_bottom_menu")) {
    setWebViewBottom(tabBarHiddenHeight);
    plat::WebView& web = *container.myWebView();
    // The present inset is read back and only its bottom replaced, which keeps the other three
    // sides. The bottom space lets the end of the page scroll clear of the translucent tab bar it
    // runs beneath.
    plat::EdgeInsets inset = web.contentInset();
    inset.bottom = 49;
    web.setContentInset(inset);
  }
  // scrolHiddenNav is set when a scroll settles with the bar away, so a new load brings that bar
  // back. Hiding through jsHiddenNavBar alone does not set it, and such a bar stays hidden. The
  // tab bar below follows the same rule.
  if (scorllHiddenNavbar && scrolHiddenNav) {
    scrolHiddenNav = false;
    jsHiddenNavBar(false);
  }
  if (scorllHiddenTabbar && scrolHiddenTab) {
    scrolHiddenTab = false;
    jsHiddenTabbar(false);
  }
}

void ViewController::webViewDidFinishLoad(PWKWebView&) {
  // State 2 ends the first-run handling: webViewDidFailLoad moves only 0 to 1, so a failure after
  // one finished load goes to the failure page.
  firstLoadState = 2;
  saveCookies();
  // Only an empty label is filled, so a title set during the load, for example through setVCTitle,
  // is kept.
  if (auto label = titleLabel_.lock(); label && label->text().empty() && navTitlesOn())
    label->setText(pageTitle(false));
}

std::optional<std::string> ViewController::webViewTitle() {
  auto label = titleLabel_.lock();
  // The optional always holds a value; a label that is gone yields an empty string.
  return label ? label->text() : std::string();
}

void ViewController::setVCTitle(const std::optional<std::string>& t) {
  if (auto label = titleLabel_.lock()) label->setText(t.value_or(""));
}

// Failures.

std::string ViewController::errorTitleScript(const plat::WebError& error) {
  std::string text;
  // These are the platform's URL loading codes: -1009 for no connection, -1005 for a connection
  // lost midway and -1001 for a timeout.
  if (error.code == -1009 || error.code == -1005)
    text = "网络已断开";
  else if (error.code == -1001)
    text = "网络请求超时";
  else
    text = error.description.empty() ? "网络请求失败" : error.description;
  // The description is free text, so it is turned into a script literal before it is joined into
  // the call.
  return "setErrorTitle(" + scriptStringLiteral(text) + ")";
}

std::string ViewController::errorCodeScript(const plat::WebError& error) {
  return "setErrorCode(" + scriptStringLiteral("错误码：" + std::to_string(error.code)) + ")";
}

void ViewController::webViewDidFailLoad(PWKWebView& container, const plat::WebError& error) {
  // Only an untouched state becomes 1; a page that has finished loading once stays at 2.
  if (firstLoadState == 0) firstLoadState = 1;
  // This must come before the retry test. The first failure finds 0 here and is set to 1 below;
  // the failure of that retry then turns 1 into 2 and so reaches the offer.
  if (reloadTimes == 1) reloadTimes = 2;
  std::weak_ptr<ViewController> weak = weakSelf();
  // The retry may run from an alert button after the page is gone, hence the weak reference. A
  // begin address that cannot be encoded starts no load.
  auto loadBegin = [weak] {
    auto vc = weak.lock();
    if (!vc) return;
    if (std::optional<std::string> address = plat::encodedAddress(vc->beginUrl_))
      vc->myWebView_->myWebView()->load(plat::URLRequest(*address));
  };
  if (KeyChainStore::getFirstLoad() == "1" && firstLoadState == 1) {
    // The first run after installation: one silent retry, then an offer to reload.
    if (reloadTimes == 0) {
      reloadTimes = 1;
      loadBegin();
    } else if (reloadTimes == 2 && !isHaveNet()) {
      auto alert = plat::AlertController::make("网络连接异常", "无法连接到网络，请重新加载");
      alert->addAction({"重新加载", plat::AlertActionStyle::Default, [weak, loadBegin](const plat::AlertAction&) {
                          loadBegin();
                          // The value 3 matches neither 0 nor 2, so the offer is not repeated.
                          if (auto vc = weak.lock()) vc->reloadTimes = 3;
                        }});
      presentViewController(alert, true);
    }
    return;
  }
  // From here on the failure page is shown: its texts are set, then the container in front of it
  // is hidden. webViewDidStartLoad shows the container again.
  showErrorTexts(error);
  container.setHidden(true);
  if (tabBarController())
    SliderViewController::sharedSliderController()->setCanPanShowLeft(!container.myWebView()->canGoBack());
}

bool ViewController::isHaveNet() {
  const plat::NetworkStatus s = plat::NetworkMonitor::shared().status();
  // Any status other than WiFi or cellular counts as no network.
  const bool net = s == plat::NetworkStatus::ViaWiFi || s == plat::NetworkStatus::ViaCellular;
  plat::logf("ViewController: %s", net ? "network available" : "no network");
  return net;
}

// The failure page: its reload message and its script alerts.

void ViewController::didReceiveScriptMessage(const plat::ScriptMessage& message) {
  // The body must be known to be a dictionary before its methodName is looked up.
  if (message.name != "local_Dorvex_obj" || !message.body.isDictionary()) return;
  if (message.body["methodName"] != plat::Value("localReload")) return;
  plat::WebView& web = *myWebView_->myWebView();
  // With back history the current page is reloaded. Without it the start page is loaded afresh,
  // from the local files or from the begin address; an address that cannot be encoded does
  // nothing.
  if (web.canGoBack()) {
    web.reload();
  } else if (isLocalHTML) {
    loadLocalStartPage();
  } else if (std::optional<std::string> address = plat::encodedAddress(beginUrl_)) {
    web.load(plat::URLRequest(*address));
  }
}

void ViewController::runJavaScriptAlertPanel(plat::WebView&, const std::string& message, const plat::FrameInfo&,
                                             std::function<void()> completion) {
  std::string sure = trimmed(GetPlist::enumText("alert_sure_ios"));
  // A configured label of blanks only is empty after trimming and gets the default too.
  if (sure.empty()) sure = "确定";
  auto alert = plat::AlertController::make("", message);
  // The completion sits in a shared holder, so copies of the button's action refer to one
  // function. It runs when the button is tapped, and an empty one is skipped.
  auto done = std::make_shared<std::function<void()>>(std::move(completion));
  alert->addAction({sure, plat::AlertActionStyle::Cancel, [done](const plat::AlertAction&) {
                      if (*done) (*done)();
                    }});
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(alert, true);
}

// "tabbarcolor": the page's bottom inset follows the tab bar's alpha.
void ViewController::changeTabbarBgColor(const plat::Notification& n) {
  double alpha = 0;
  if (myWebView_) alpha = PWKWebView::root().tabAlpha(*myWebView_);
  // With no tab host and a notified alpha of 0.5, tabbarAlpha becomes 0.5, the page gets the
  // hidden-bar bottom, and alphaHiddenTabbar turns true.
  if (alpha == 0) alpha = ConfigValue::real(n.userInfo["alpha"]);
  tabbarAlpha = alpha;
  setWebViewBottom(alpha == 1 ? tabBarNotHiddenHeight : tabBarHiddenHeight);
  // jsHiddenTabbar reads this later, so that showing a translucent bar does not shorten the page.
  alphaHiddenTabbar = alpha != 1;
}

// The tab bar of the tab layout shows on a tab's first page and hides above it.
void ViewController::tabBarAppearance(bool isTabItem) {
  GXViewController* tabs = GXViewController::of(this);
  if (!tabs) return;
  // The choice is recorded in the shared controller as well as applied to the bar, so both must be
  // kept in step.
  SliderViewController::sharedSliderController()->setShowTabBar(isTabItem);
  tabs->tabBarHidden(!isTabItem);
}
