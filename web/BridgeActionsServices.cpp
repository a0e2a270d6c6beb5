// The rows that reach the native services built so far: cleaning the cache and
// the network state.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/EventLoop.h"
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
  // Probing the reachability host may wait for a name look-up: it runs on the
  // background queue, and the answer comes back on the main queue.
  auto answerFromBackground = [c](const BridgeRequest& r, std::function<std::optional<std::string>()> probe) {
    std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(c->shared_from_this());
    plat::dispatchBackground([weak, callback = r.callbackMethod(), probe = std::move(probe)] {
      std::optional<std::string> text = probe();
      plat::dispatchMain([weak, callback, text] {
        if (auto container = weak.lock()) answer(*container, callback, text);
      });
    });
  };
  d.registerAction("getNetworkType", [answerFromBackground](const BridgeRequest& r) {
    answerFromBackground(r, [] { return PWKWebView::resultExistenceNetwork(); });
  });
  d.registerAction("getNetType", [answerFromBackground](const BridgeRequest& r) {
    answerFromBackground(r, [] { return std::optional<std::string>(NetWorkState::getNetWorkState()); });
  });
}

void PWKWebView::jsCleanCache() {
  if (cleaning_) return;  // one cleaning at a time
  plat::View* host = window() ? static_cast<plat::View*>(window()) : static_cast<plat::View*>(this);
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(shared_from_this());
  cleaning_ = CleaningOverlay::start(*host, [weak] {
    if (auto container = weak.lock()) container->cleaning_.reset();
  });
}
