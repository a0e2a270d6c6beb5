// The rows that reach the cache, the browsers, other apps and the chat.
#include "platform/foundation/EventLoop.h"
#include "platform/ui/Window.h"
#include "services/CacheManager.h"
#include "services/CleaningOverlay.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerServiceRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long
  BridgeDispatch* dispatch = &d;

  // These operations test their own switch and show its standalone alert.
  d.registerAction("cleanCache", [c, dispatch](const BridgeRequest& r) {
    if (!dispatch->passesSwitch(r.row.operationSwitch, r.row.operationSource)) return;
    c->jsCleanCache();
  });
  d.registerAction("openBrowser", [c, dispatch](const BridgeRequest& r) {
    if (!dispatch->passesSwitch(r.row.operationSwitch, r.row.operationSource)) return;
    c->openUrl(text(r.message, "url").value_or(""), text(r.message, "type").value_or(""), r.callbackMethod());
  });
  d.registerAction("openApp", [c, dispatch](const BridgeRequest& r) {
    if (!dispatch->passesSwitch(r.row.operationSwitch, r.row.operationSource)) return;
    c->jsOpenAppWithURLScheme(text(r.message, "urlScheme").value_or(""), r.callbackMethod());
  });

  d.registerAction("getCacheSize", [c](const BridgeRequest& r) { c->getCacheSize(r.callbackMethod()); });
  d.registerAction("checkWX", [c](const BridgeRequest& r) { c->checkWX(r.callbackMethod()); });
  d.registerAction("checkZFB", [c](const BridgeRequest& r) { c->checkZFB(r.callbackMethod()); });
  d.registerAction("checkAppInstalled", [c](const BridgeRequest& r) {
    c->jsCanOpenAppWithURLScheme(text(r.message, "urlScheme").value_or(""), r.callbackMethod());
  });
  d.registerAction("awakeOtherWebview", [c](const BridgeRequest& r) {
    std::string address = text(r.message, "webviewUrl").value_or("");
    if (address.empty()) address = c->myWebView()->url();
    c->openWithUrl(address);
  });
  d.registerAction("OpenMQChat",
                   [c](const BridgeRequest& r) { c->initMeiqiaWithID(text(r.message, "customizedId").value_or("")); });
}

void PWKWebView::jsCleanCache() {
  if (cleaning_) return;  // one cleaning at a time
  plat::View* host = window() ? static_cast<plat::View*>(window()) : static_cast<plat::View*>(this);
  cleaning_ = std::make_shared<CleaningOverlay>(CleaningOverlay::show(*host, plat::ContentMode::AspectFill));
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(shared_from_this());
  // The overlay goes when the cleaning is done, even if the container went first.
  std::shared_ptr<CleaningOverlay> overlay = cleaning_;
  CacheManager::cleanAll([weak, overlay] {
    overlay->finish([weak] {
      if (auto container = weak.lock()) container->cleaning_.reset();
    });
  });
}
