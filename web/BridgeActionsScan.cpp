// The scan rows: each keeps the page's result mode, then scans with the camera,
// a picture from the album, or a picture at an address.
#include "base/ConfigValue.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerScanRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long
  auto keepMode = [c](const BridgeRequest& r) {
    c->bridgeState().controlQRCodeResult = ConfigValue::formatted(r.message["controlQRCodeResult"]);
  };
  d.registerAction("qrcoder", [c, keepMode](const BridgeRequest& r) {
    keepMode(r);
    c->jsScanQRCodeWithCallback(text(r.message, "callbackMethod"));
  });
  d.registerAction("QRCodeAlbum", [c, keepMode](const BridgeRequest& r) {
    keepMode(r);
    c->jsQrcodeFormImg(text(r.message, "callbackMethod"));
  });
  d.registerAction("QRCodeImgUrl", [c, keepMode](const BridgeRequest& r) {
    keepMode(r);
    c->qrcodeFromIMGUrl(text(r.message, "url").value_or(""), text(r.message, "callbackMethod"));
  });
}
