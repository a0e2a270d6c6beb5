/*
 * Passes scan and share requests from the pages on to what carries them out. A scan goes straight
 * to the container; a share must pass its switch, gets its target filled in and then goes to the
 * panel callback held in shared(), which is set from outside.
 */
#include "frames/PageServices.h"

#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "web/FeatureOffAlert.h"
#include "web/PWKWebView.h"

namespace {
void showOff(const char* message) {
  FeatureOffAlert alert;
  alert.form = AlertForm::Standalone;
  alert.message = message;
  PlatformFeatureOffAlertPresenter([]() -> plat::View* { return nullptr; }).show(alert);
}
}  // namespace

PageServices& PageServices::shared() {
  static PageServices s;
  return s;
}

void PageServices::scanFromFrames(PWKWebView& container) {
  container.getQRCallbackType();
  container.jsScanQRCodeWithCallback("qrResult");
}

void PageServices::jsShareMsg(PWKWebView& container, ShareMsg message) {
  if (!GetPlist::isOn("is_share")) {
    showOff("没有开启分享功能");
    return;
  }
  // The message was taken by value, so filling in the address leaves the caller's copy as it was.
  if (ShareMsg::text(message.targetUrl).empty()) message.targetUrl = container.myWebView()->url();
  if (!shared().presentSharePanel) {
    plat::log("PageServices: no share panel in this build");
    return;
  }
  shared().presentSharePanel(container, message);
}
