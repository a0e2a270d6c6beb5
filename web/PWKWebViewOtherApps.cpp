// The container's operations that reach outside the page: the cache's size and
// the engine's trash, browsers, other apps by their schemes, and the
// customer-service chat.
#include <algorithm>
#include <cctype>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/AddressEncoding.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/NavigationController.h"
#include "services/BrowserType.h"
#include "services/CacheManager.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {
std::string appCheckResult(bool ok, const std::string& scheme) {
  return std::string("{code:") + (ok ? "1" : "0") + ",app:" + scheme + "}";
}
}  // namespace

bool PWKWebView::isOtherAppAddress(const std::string& url) {
  // Local files and places, shares, help pages, inline data and scripts are no other app.
  return plat::namesOtherApplication(url);
}

void PWKWebView::getCacheSize(const std::string& callback) {
  // Walking the folders may take a while: off the main queue (the web view is
  // only touched on the main queue).
  std::weak_ptr<PWKWebView> weak = self();
  plat::dispatchBackground([weak, callback] {
    std::string size = CacheManager::cacheSizeText();
    // The weak pointer is locked only here, on the main queue, so the background task never keeps
    // the container alive. If the container is gone by then, the size is dropped.
    plat::dispatchMain([weak, callback, size = std::move(size)] {
      if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, size);
    });
  });
}

void PWKWebView::cleanTrash() { CacheManager::cleanWebsiteDataButCookies(); }

void PWKWebView::openWithUrl(const std::string& url) {
  // An address that cannot be encoded opens nothing, and the page is not told.
  const std::optional<std::string> escaped = plat::encodedAddress(url);
  if (!escaped) return;
  BrowserType::openWithConfiguredBrowser(*escaped);
}

void PWKWebView::openUrl(const std::string& url, const std::string& witBrowserType, const std::string& callBack) {
  // The names match exactly, case included: "QQ" gives 2, while "qq", an empty text or any other
  // name gives 0.
  const int type = witBrowserType == "UC" ? 1 : witBrowserType == "QQ" ? 2 : witBrowserType == "Google" ? 3 : 0;
  std::weak_ptr<PWKWebView> weak = self();
  BrowserType::openUrl(url, type, [weak, callBack](int outcome) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callBack, std::to_string(outcome));
  });
}

// Both the container's own permission and the address test must pass. Unlike
// jsOpenAppWithURLScheme, a refusal or a failed opening is not reported to the page.
void PWKWebView::openAppWithUrl(const std::string& url) {
  if (isOpenOtherApp() && isOtherAppAddress(url)) plat::openExternalUrl(url);
}

void PWKWebView::jsCanOpenAppWithURLScheme(const std::string& scheme, const std::string& callback) {
  // The address test comes first, so the platform is never asked about an address that names no
  // other app; the page gets code 0 for it.
  const bool can = isOtherAppAddress(scheme) && plat::canOpenExternalUrl(scheme);
  JSSDKManager::callBackWebView(myWebView(), callback, appCheckResult(can, scheme));
}

void PWKWebView::jsOpenAppWithURLScheme(const std::string& scheme, const std::string& callback) {
  // A refusal is answered at once. Otherwise the answer waits for the opening itself, so code 1
  // means the app was opened, not merely that it could be.
  if (!isOtherAppAddress(scheme) || !plat::canOpenExternalUrl(scheme)) {
    JSSDKManager::callBackWebView(myWebView(), callback, appCheckResult(false, scheme));
    return;
  }
  std::weak_ptr<PWKWebView> weak = self();
  plat::openExternalUrl(scheme, [weak, scheme, callback](bool opened) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, appCheckResult(opened, scheme));
  });
}

// The page gets a bare "1" or "0" here, not the {code:...,app:...} text of the scheme checks.
void PWKWebView::checkWX(const std::string& callback) {
  JSSDKManager::callBackWebView(myWebView(), callback, plat::canOpenExternalUrl("wechat://") ? "1" : "0");
}

void PWKWebView::checkZFB(const std::string& callback) {
  JSSDKManager::callBackWebView(myWebView(), callback, plat::canOpenExternalUrl("alipay://") ? "1" : "0");
}

// Without a chat client, a chat screen or a view controller to show it, nothing opens and the page
// gets no answer.
void PWKWebView::initMeiqiaWithID(const std::string& customizedId) {
  const std::shared_ptr<plat::sdk::ChatClient> chat = plat::sdk::clients().chat;
  if (!chat) return;
  std::shared_ptr<plat::ViewController> screen = chat->chatViewController(customizedId, "meiqia-icon");
  if (!screen) return;
  plat::ViewController* shower = viewController();
  if (!shower) {
    plat::log("OpenMQChat: the container is shown by no view controller");
    return;
  }
  // Pushed where there is a navigation stack, so the user can go back; otherwise presented over
  // the container's controller.
  if (plat::NavigationController* nav = shower->navigationController())
    nav->pushViewController(screen, true);
  else
    shower->presentViewController(screen, true);
}
