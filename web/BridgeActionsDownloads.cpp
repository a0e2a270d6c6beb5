// The download rows: pictures and videos into the album, other files into the
// download folder and their preview.
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerDownloadRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;
  // One action for "DownloadFile" and "DownloadFileByPath".
  d.registerAction("DownloadFile", [c](const BridgeRequest& r) {
    c->bridgeState().saveCallback = r.callbackMethod();
    const std::optional<plat::Value> list = PWKWebView::arrayWithJsonString(text(r.message, "imageUrlArray"));
    if (list) c->jsSaveImageAndVideoWithArray(*list);
  });
  d.registerAction("IOSDownloadOtherFile", [c](const BridgeRequest& r) {
    c->bridgeState().saveCallback = r.callbackMethod();
    c->jsSaveManyFileUrl(text(r.message, "fileUrl").value_or(""), text(r.message, "fileName").value_or(""));
  });
  // The progress goes to the function an earlier download row named.
  d.registerAction("IOSDownloadShowOtherFile", [c](const BridgeRequest& r) {
    c->jsSaveManyFileUrl(text(r.message, "fileUrl").value_or(""), text(r.message, "fileName").value_or(""));
  });
}
