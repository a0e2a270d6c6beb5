// The photo rows: "OpenImages" opens the photo browser on the page's pictures.
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerPhotoRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long
  d.registerAction("OpenImages", [c](const BridgeRequest& r) {
    c->openImgs(r.message["imgs"], r.message["title"], static_cast<int>(integer(r.message, "orientation")));
  });
}
