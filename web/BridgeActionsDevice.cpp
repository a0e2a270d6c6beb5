// The rows that ask the device: its report, the network, the app version, the
// volume, the clipboard, the Wi-Fi name, biometrics and screenshots.
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

// Registers one handler per device action name; nothing is asked of the device until the dispatch
// passes a request to a handler. Most handlers give the request's callback name to a container
// method, which then has what it needs to answer the page. The setVolume handler and the one that
// ends network monitoring take no callback name.
void BridgeActions::registerDeviceRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("phoneInfo", [c](const BridgeRequest& r) { c->getPhoneInfo(r.callbackMethod()); });
  // The network state comes back as a plain return value, so the row answers by itself instead of
  // handing on the callback name.
  d.registerAction("getNetworkType",
                   [c](const BridgeRequest& r) { answer(*c, r, PWKWebView::resultExistenceNetwork()); });
  d.registerAction("getNetType", [c](const BridgeRequest& r) { c->getNetWorkStateCallBack(r.callbackMethod()); });
  d.registerAction("monitorNetWork", [c](const BridgeRequest& r) { c->startNetworkMonitoring(r.message); });
  d.registerAction("CloseMonitorNetWork", [c](const BridgeRequest&) { c->stopNetworkMonitoring(); });
  d.registerAction("getVersion", [c](const BridgeRequest& r) { c->getAppVersion(r.callbackMethod()); });
  d.registerAction("getVolume", [c](const BridgeRequest& r) { c->getVolume(r.callbackMethod()); });
  // It captures no container because the volume setter is static.
  d.registerAction("setVolume", [](const BridgeRequest& r) { PWKWebView::setSysVolumWith(real(r.message, "volume")); });
  d.registerAction("getClipboardText", [c](const BridgeRequest& r) { c->getClipboardTxt(r.callbackMethod()); });
  d.registerAction("getWifiSSID", [c](const BridgeRequest& r) { c->currentWifiSSID(r.callbackMethod()); });
  d.registerAction("fingerprint", [c](const BridgeRequest& r) { c->touchID(r.callbackMethod()); });
  d.registerAction("CheckBiometrics",
                   [c](const BridgeRequest& r) { c->justSupportBiometricsType(r.callbackMethod()); });
  d.registerAction("MonitorScreenshot",
                   [c](const BridgeRequest& r) { c->monitorScreenshot(flag(r.message, "open"), r.callbackMethod()); });
}
