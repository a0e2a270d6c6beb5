// The rows that reach the native services built so far: cleaning the cache and
// the network state.
#include "platform/ui/Window.h"
#include "services/CleaningOverlay.h"
#include "shell/NetWorkState.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerServiceRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long
  BridgeDispatch* dispatch = &d;

  // The operation tests its own switch and shows its standalone alert.
  d.registerAction("cleanCache", [c, dispatch](const BridgeRequest& r) {
    if (!dispatch->passesSwitch(r.row.operationSwitch, r.row.operationSource)) return;
    c->jsCleanCache();
  });
  d.registerAction("getNetworkType", [c](const BridgeRequest& r) { answer(*c, r, PWKWebView::resultExistenceNetwork()); });
  d.registerAction("getNetType", [c](const BridgeRequest& r) { answer(*c, r, NetWorkState::getNetWorkState()); });
}

void PWKWebView::jsCleanCache() {
  if (cleaning_) return;  // one cleaning at a time
  plat::View* host = window() ? static_cast<plat::View*>(window()) : static_cast<plat::View*>(this);
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(shared_from_this());
  cleaning_ = CleaningOverlay::start(*host, [weak] {
    if (auto container = weak.lock()) container->cleaning_.reset();
  });
}
