// The rows that reach the native services built so far: cleaning the cache.
#include "frames/CleaningOverlay.h"
#include "platform/foundation/EventLoop.h"
#include "platform/ui/Window.h"
#include "services/CacheManager.h"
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
}

void PWKWebView::jsCleanCache() {
  if (cleaning_) return;  // one cleaning at a time
  plat::View* host = window() ? static_cast<plat::View*>(window()) : static_cast<plat::View*>(this);
  cleaning_ = std::make_shared<CleaningOverlay>(CleaningOverlay::show(*host, plat::ContentMode::AspectFill));
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(shared_from_this());
  // The overlay goes when the cleaning is done, even if the container went first.
  std::shared_ptr<CleaningOverlay> overlay = cleaning_;
  plat::dispatchBackground([weak, overlay] {
    CacheManager::cleanCache();
    plat::dispatchMain([weak, overlay] {
      overlay->finish();
      if (auto container = weak.lock()) container->cleaning_.reset();
    });
  });
}
