// Function codes of the bar buttons and pop-up rows, and the frames'
// notifications that carry codes and addresses to the page. A bar code is read
// as a number ("abc" reads 0: share); a tab button's code is compared as text.
// Of the notifications, the tab and menu ones are acted on only by the page of
// the selected tab; the broadcasts by every page.
#include <algorithm>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace {
std::string text(const plat::Value& v) { return ConfigValue::enumText(v); }
std::size_t index(const plat::Value& v) {
  const std::int64_t i = ConfigValue::integer(v);
  return i < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(i);
}
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The root container above a controller (the tab bar's parent, or the page's own).
SliderViewController* sliderAbove(plat::ViewController* vc) {
  for (; vc; vc = vc->parentViewController())
    if (auto* slider = dynamic_cast<SliderViewController*>(vc)) return slider;
  return nullptr;
}
}  // namespace

std::size_t ViewController::tabPosition() const {
  plat::TabBarController* tabs = tabBarController();
  if (!tabs) return 0;
  const plat::ViewController* wrapper = navigationController();
  if (!wrapper) wrapper = this;
  const auto& list = tabs->viewControllers();
  auto it =
      std::find_if(list.begin(), list.end(), [&](const plat::ViewControllerPtr& c) { return c.get() == wrapper; });
  return it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
}

void ViewController::navBarFuntion(const std::string& code) {
  plat::WebView& web = *myWebView_->myWebView();
  switch (ConfigValue::integer(plat::Value(code))) {
    case 0:
      share();
      break;
    case 1:
      gotoBarCode();
      break;
    case 2:
      gotoAbout();
      break;
    case 3:
      cleanCache();
      break;
    case 4:
      openURLWithBrowser();
      break;
    case 5:
      web.goForward();
      break;
    case 6:
      if (web.canGoBack()) {
        myWebView_->webviewBack();
      } else if (plat::NavigationController* nav = navigationController(); nav && nav->viewControllers().size() >= 2) {
        nav->popViewController(true);
      }
      break;
    case 7:
      web.reload();
      break;
    case 8:
      showCloseAppConfirmation();
      break;
    case 9:
      if (!GetPlist::isOn("is_left_menu")) {
        showPlainAlert("提示", "没有开启展示左栏功能");
      } else if (SliderViewController* slider =
                     sliderAbove(tabBarController() ? tabBarController() : parentViewController())) {
        slider->showLeftViewController();
      }
      break;
    case 13:
      if (!hongbaoURL.empty()) pushToQRCodeResultControllerWithUrl(hongbaoURL, hongbaoTitle);
      if (hooks().getHongBao)
        hooks().getHongBao(*this);
      else
        getHongBao();
      break;
    case 14:
      myWebView_->webViewGoBackHome();
      break;
    case 15:
      myWebView_->closeWindowWithRefresh(false);
      break;
    case 16:
      myWebView_->closeWindowWithRefresh(true);
      break;
    default:
      break;  // 10, 11, 12, 999, -1...: nothing on a bar button
  }
}

void ViewController::showLetfView() {
  // A left button tagged in the scene is a plain back button.
  if (leftButton_ && leftButton_->tag() != 0) {
    myWebView_->webviewBack();
    return;
  }
  leftCopyBtnAction();
}

void ViewController::showMenu() { rightCopyBtnAction(); }

void ViewController::leftCopyBtnAction() {
  if (leftBtnStrFunction_ != "12") {
    navBarFuntion(leftBtnStrFunction_);
    return;
  }
  if (isRightListOpen()) showRightNavBarTable(*rightBtn_);
  showLeftNavBarTable(*leftButton_);
}

void ViewController::rightCopyBtnAction() {
  if (rightBtnStrFunction_ != "12") {
    navBarFuntion(rightBtnStrFunction_);
    return;
  }
  if (isLeftListOpen()) showLeftNavBarTable(*leftButton_);
  showRightNavBarTable(*rightBtn_);
}

void ViewController::tabBarClick(const plat::Notification& n) {
  const std::size_t tab = index(n.object);
  const std::string mode = text(n.userInfo["refreshMode"]);
  SuspersionShowIndex = text(n.object);
  if (tabPosition() != tab) return;
  plat::WebView& web = *myWebView_->myWebView();
  if (currentIndex.empty()) {
    if (isLocalHTML) {
      loadLocalStartPage();
    } else {
      myWebView_->setCurrentUrlStr(beginUrl_);
      web.load(plat::URLRequest(beginUrl_));
    }
  } else if (mode == "1") {
    web.reload();
  } else if (mode == "2") {
    if (isLocalHTML)
      loadLocalStartPage();
    else
      myWebView_->backtToHome(beginUrl_);
  } else if (mode == "0") {
    myWebView_->resetLastPage(web);
  }
  currentIndex = std::to_string(tab);
}

void ViewController::tabBarFunctionClick(const plat::Notification& n) {
  const plat::Value& item = n.object;
  if (tabPosition() != index(item["previousIndex"])) return;
  const std::string code = text(item["function"]);
  plat::WebView& web = *myWebView_->myWebView();
  static const char* const barCodes[] = {"0", "1", "2", "3", "4", "9", "13"};
  if (std::find_if(std::begin(barCodes), std::end(barCodes), [&](const char* c) { return code == c; }) !=
      std::end(barCodes)) {
    navBarFuntion(code);
  } else if (code == "5") {
    web.goForward();
  } else if (code == "6") {
    myWebView_->webviewBack();
  } else if (code == "7") {
    web.reload();
  } else if (code == "8") {
    showCloseAppConfirmation();
  } else if (code == "10" || code == "other") {
    const std::string jump = text(item["jumpUrl"]);
    if (!jump.empty()) web.load(plat::URLRequest(jump));
  } else {
    // "11" and any other code: the item's address is a link the policy handles, or a script.
    const std::string url = text(item["url"]);
    if (startsWith(url, "tel:") || startsWith(url, "mailto:") || startsWith(url, "sms:"))
      web.load(plat::URLRequest(url));
    else if (!url.empty())
      runInCurrentWebView(url);
  }
}

void ViewController::functionPWKWebview(const plat::Notification& n) {
  const std::string code = text(n.object);
  plat::WebView& web = *myWebView_->myWebView();
  if (code == "5") {
    plat::log("forward");
    web.goForward();
  } else if (code == "6") {
    plat::log("back");
    myWebView_->webviewBack();
  } else if (code == "7") {
    web.reload();
  } else if (code == "8") {
    showCloseAppConfirmation();
  } else if (code == "999") {
    if (isObserver) return;  // one observation per page, however often the launch broadcasts
    isObserver = true;
    if (hooks().startNetworkWatching)
      hooks().startNetworkWatching(*this);
    else
      startNetworkWatching();
  }
}

void ViewController::suspersionBtnClick(const plat::Notification& n) {
  plat::logf("ViewController: floating menu tap on the page of tab %zu", tabPosition());
  if (tabPosition() != index(plat::Value(SuspersionShowIndex))) return;
  const std::string code = text(n.userInfo["floatMenuItemFunction"]);
  if (code == "11")
    runInCurrentWebView(text(n.userInfo["floatMenuItemJs"]));
  else
    navBarFuntion(code);
}

namespace {
// The page of the selected tab (every page without a tab bar).
bool isSelectedTabPage(const ViewController& page) {
  plat::TabBarController* tabs = page.tabBarController();
  return !tabs || page.tabPosition() == tabs->selectedIndex();
}
}  // namespace

void ViewController::QRCodeResult(const plat::Notification& n) {
  // Only the acting page takes the title: the other tabs keep their own.
  if (!isSelectedTabPage(*this)) return;
  const std::string title = text(n.object["title"]);
  if (!title.empty())
    if (auto label = titleLabel_.lock()) label->setText(title);
  const std::string url = text(n.object["urlString"]);
  if (startsWith(url, "http")) {
    myWebView_->myWebView()->load(plat::URLRequest(url));
  } else {
    showPlainAlert("", url);
  }
}

void ViewController::QRCodeResult12(const plat::Notification& n) {
  if (!isSelectedTabPage(*this)) return;
  const std::string title = text(n.object["title"]);
  if (!title.empty())
    if (auto label = titleLabel_.lock()) label->setText(title);
  const std::string url = text(n.object["urlString"]);
  if (!startsWith(url, "http")) {
    showPlainAlert("", url);
    return;
  }
  // Only a tab's page opens the link as a second page: the single page (no tab
  // bar) has no stack of its own for it, so the link opens nothing there.
  if (tabBarController())
    goToQRVCWithURL(url);
  else
    plat::logf("ViewController: the single page opens no second page for %s", url.c_str());
}
