// The actions that function codes run on the page: share, scan, about, cache
// cleaning, another browser, closing the app, the second page.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "frames/AboutViewController.h"
#include "frames/PageServices.h"
#include "frames/QRCodeResultController.h"
#include "frames/ViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "services/BrowserType.h"
#include "services/CacheManager.h"
#include "services/CleaningOverlay.h"

namespace {
// The last meta description of the page, read without adding anything to it.
constexpr const char* kDescriptionScript =
    "(function(){var m=document.getElementsByTagName('meta'),c='';"
    "for(var i=0;i<m.length;i++){if((m[i].getAttribute('name')||'').toLowerCase()==='description')"
    "c=m[i].getAttribute('content')||'';}return c;})();";

// A null script result becomes an empty string, the value that the fallback in getshareMsg tests
// for.
std::string resultText(const plat::Value& v) { return v.isNull() ? std::string() : ConfigValue::enumText(v); }
}  // namespace

// Fire and forget: the empty completion drops both the script's result and its error.
void ViewController::runInCurrentWebView(const std::string& script) {
  myWebView_->myWebView()->evaluateJavaScript(script, {});
}

// Also used by the QR code handlers, which pass an empty title to show a scanned text that does
// not start with "http".
void ViewController::showPlainAlert(const std::string& title, const std::string& message) {
  auto alert = plat::AlertController::make(title, message);
  alert->addAction({"确定", plat::AlertActionStyle::Default, {}});
  presentViewController(alert, true);
}

// The message is collected by asynchronous scripts, so the page is held weakly; if it has gone by
// the time they finish, nothing is shared.
void ViewController::share() {
  std::weak_ptr<ViewController> weak = weakSelf();
  getshareMsg([weak](const ShareMsg& msg) {
    if (auto vc = weak.lock()) PageServices::jsShareMsg(*vc->myWebView_, msg);
  });
}

// Collects the share message through a chain of scripts: title, image, content and, only if the
// content is missing, the meta description. The web view is taken once here, so all steps run on
// that same one. If it is gone when a step needs it for the next script, the chain stops and the
// completion is never called.
void ViewController::getshareMsg(std::function<void(const ShareMsg&)> completion) {
  // Each step runs in the completion of the one before, on the then current web view.
  std::shared_ptr<plat::WebView> web = myWebView_->myWebView();
  // Shared by the callbacks, which fill it step by step; it has to outlive this call, which
  // returns before the scripts have answered.
  auto msg = std::make_shared<ShareMsg>();
  auto done = std::make_shared<std::function<void(const ShareMsg&)>>(std::move(completion));
  // The callbacks hold the web view weakly, so a pending script does not keep it alive.
  std::weak_ptr<plat::WebView> weakWeb = web;
  auto finish = [msg, done, weakWeb](std::string content) {
    auto w = weakWeb.lock();
    // The last fallback for the content is the title. With no ZRQContent element, no description
    // and the title "News", the content becomes "News".
    if (content.empty()) content = ShareMsg::text(msg->title);
    msg->content = std::move(content);
    // The address is read at the end of the chain, not at its start; it is empty if the web view
    // has gone by then.
    msg->targetUrl = w ? w->url() : std::string();
    if (*done) (*done)(*msg);
  };
  web->evaluateJavaScript("document.getElementsByClassName('ZRQTitle')[0].innerHTML",
                          [msg, weakWeb, finish](plat::Value title, std::optional<plat::WebError>) {
                            auto w = weakWeb.lock();
                            if (!w) return;
                            // Only a null result falls back to the web view's own title. A
                            // ZRQTitle element that exists but is empty gives an empty title.
                            msg->title = title.isNull() ? w->title() : resultText(title);
                            w->evaluateJavaScript(
                                "document.getElementsByClassName('ZRQimg')[0].src",
                                [msg, weakWeb, finish](plat::Value image, std::optional<plat::WebError>) {
                                  auto w = weakWeb.lock();
                                  if (!w) return;
                                  msg->imageurl = resultText(image);
                                  w->evaluateJavaScript(
                                      "document.getElementsByClassName('ZRQContent')[0].innerHTML",
                                      [weakWeb, finish](plat::Value content, std::optional<plat::WebError>) {
                                        // A non-empty string ends the chain here; anything else,
                                        // including a failed lookup, costs one more script for the
                                        // description.
                                        if (content.isString() && !content.asString().empty()) {
                                          finish(content.asString());
                                          return;
                                        }
                                        auto w = weakWeb.lock();
                                        if (!w) return;
                                        w->evaluateJavaScript(kDescriptionScript,
                                                              [finish](plat::Value d, std::optional<plat::WebError>) {
                                                                finish(resultText(d));
                                                              });
                                      });
                                });
                          });
}

void ViewController::gotoBarCode() { PageServices::scanFromFrames(*myWebView_); }

// Without a navigation controller there is nothing to push on, and the call does nothing.
void ViewController::gotoAbout() {
  if (plat::NavigationController* nav = navigationController())
    nav->pushViewController(AboutViewController::make(), true);
}

// Runs in three stages: the overlay is shown and kept in cleaning_, cleanAll reports its end to
// myMixedTask, and that finishes the overlay and clears cleaning_.
void ViewController::cleanCache() {
  if (!GetPlist::isOn("is_clear_cache")) {
    showPlainAlert("提示", "没有开启清除缓存功能");
    return;
  }
  // cleaning_ is set before cleanAll starts and cleared only after the overlay has finished, so a
  // second tap in between is ignored.
  if (cleaning_.view) return;  // one cleaning at a time
  // The overlay goes on the window when the page is in one, otherwise on the page's own view.
  plat::View* host = view()->window() ? static_cast<plat::View*>(view()->window()) : view();
  cleaning_ = CleaningOverlay::show(*host, plat::ContentMode::AspectFit);
  std::weak_ptr<ViewController> weak = weakSelf();
  CacheManager::cleanAll([weak] {
    if (auto vc = weak.lock()) vc->myMixedTask();
  });
}

// The end of the cleaning, on the main queue: the overlay tells it, then goes.
void ViewController::myMixedTask() {
  std::weak_ptr<ViewController> weak = weakSelf();
  cleaning_.finish([weak] {
    // Resetting the field is what lets cleanCache run again; it must wait for the overlay's
    // finish, not just for the end of the cleaning.
    if (auto vc = weak.lock()) vc->cleaning_ = {};
  });
}

void ViewController::cleanTrash() { CacheManager::cleanWebsiteDataButCookies(); }

// The web view is shown again first, as it may have been hidden. cleanTrash takes no completion,
// so the load starts as soon as that call returns.
void ViewController::reloadHomePage() {
  myWebView_->setHidden(false);
  cleanTrash();
  if (isLocalHTML)
    loadLocalStartPage();
  else
    myWebView_->myWebView()->load(plat::URLRequest(beginUrl_));
}

void ViewController::openURLWithBrowser() {
  if (!GetPlist::isOn("JSControlOpenUrl")) {
    showPlainAlert("提示", "没有开启浏览器打开地址功能");
    return;
  }
  // Hands over the address now shown in the web view, not the page's start address.
  openInConfiguredBrowser(myWebView_->myWebView()->url());
}

void ViewController::openInConfiguredBrowser(const std::string& url) { BrowserType::openWithConfiguredBrowser(url); }

void ViewController::showCloseAppConfirmation() {
  auto alert = plat::AlertController::make("提醒", "是否关闭应用");
  alert->addAction({"取消", plat::AlertActionStyle::Cancel, {}});
  // The exitApp hook, when set, replaces the process exit. std::exit does not return and runs
  // static destructors and atexit handlers, but does not unwind the stack.
  alert->addAction({"确定", plat::AlertActionStyle::Default, [](const plat::AlertAction&) {
                      if (hooks().exitApp)
                        hooks().exitApp();
                      else
                        std::exit(0);
                    }});
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(alert, true);
}

// The empty title means that the new page's title is left as it is.
void ViewController::goToQRVCWithURL(const std::string& url) { pushToQRCodeResultControllerWithUrl(url, ""); }

// Configures the second page completely before pushing it: address, optional title, then colours
// from the settings.
void ViewController::pushToQRCodeResultControllerWithUrl(const std::string& url, const std::string& title) {
  plat::NavigationController* nav = navigationController();
  if (!nav) return;  // the single-page layout has no stack to push on
  auto page = QRCodeResultController::make();
  page->setBeginUrl(url);
  if (!title.empty()) page->setTitle(title);
  const double alpha = GetPlist::floatValue("NavBarAlpha");
  const bool navMenu = GetPlist::isOn("is_nav_menu");
  // With is_nav_menu on, the background is NavBarBgColor only for type "0"; for other types no
  // background colour is set here. With it off, StatusBarColor is used whatever the type.
  // NavBarAlpha applies to both backgrounds, while the title colour below is given a fixed alpha
  // of 1.
  if (navMenu && GetPlist::isEqual("navBackgroundType", "0"))
    page->setNavBgColor(ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("NavBarBgColor"), alpha));
  else if (!navMenu)
    page->setNavBgColor(ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("StatusBarColor"), alpha));
  page->setTitleColor(ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("NavBarTitleColor"), 1));
  nav->pushViewController(page, true);
}
