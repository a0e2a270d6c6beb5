// The device questions a page asks through the bridge: the device report, the
// network type once or on every change, the app version, the volume, the
// clipboard, the Wi-Fi name, biometrics and screenshots. Each answers one text.
#include <cstdio>

#include "base/NetWorkState.h"
#include "platform/device/Clipboard.h"
#include "platform/device/SystemQueries.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/net/WifiInfo.h"
#include "services/DeviceInfo.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

// With "%f" the text has six decimals, so 0.5 becomes "0.500000"; snprintf cuts off what does not
// fit in the buffer.
std::string printed(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// What "monitorNetWork" reports for a watcher status.
std::string networkTypeText(std::int64_t status) {
  switch (status) {
    case 0:
      return "未连接";
    case 1:
      return "WIFI";
    case 2:
      // The status says only that the link is cellular; the kind is looked up at the moment of the
      // call.
      return NetWorkState::getWWANType();
    default:
      return "未知网络";
  }
}

}  // namespace

// Collects the answers in a dictionary and sends it to the page as JSON text. Numbers are put in
// as strings, so the page has to parse width, height, voltage and electricity itself.
void PWKWebView::getPhoneInfo(const std::string& callback) {
  const DeviceInfo& device = DeviceInfo::shareManager();
  plat::Value report = plat::Value::dictionary();
  // A value the device cannot give leaves its key out of the report, so the page must expect
  // missing keys.
  const auto put = [&](const char* key, const std::optional<std::string>& value) {
    if (value) report[key] = *value;
  };
  put("deviceType", device.getDeviceName());
  put("systemVersion", device.getCurrentSystem());
  put("macAddress", device.getMacAddress());
  report["voltage"] = printed("%f", device.getBatterVolocity());
  put("cpuName", device.getCPUProcessor());
  report["IP"] = device.getDeviceIPAddresses();
  put("phoneUserName", device.getDeviceOtherName());
  report["width"] = printed("%f", device.resolutionWidth());
  report["height"] = printed("%f", device.resolutionHeight());
  put("operatorName", device.getOperator());
  report["electricity"] = std::to_string(device.getBatteryCapacity());
  std::string text;
  // Line breaks are dropped and each single quote gets a backslash, so it's becomes it\'s in the
  // text passed on.
  for (char ch : dataTOjsonString(report)) {
    if (ch == '\n') continue;
    if (ch == '\'') text += '\\';
    text += ch;
  }
  JSSDKManager::callBackWebView(myWebView(), callback, text);
}

// Stores the message, because networkChanged reads the callback name from it at each change. The
// present network type is stored as the value the first notification is compared with. Nothing is
// sent to the page here; it hears only of later changes.
void PWKWebView::startNetworkMonitoring(const plat::Value& message) {
  bridge_.msgData = message;
  root().setNetworkType(NetWorkState::getNetWorkState());
  auto& center = plat::NotificationCenter::defaultCenter();
  // Removing first makes a repeated call replace the observer, so one change is not reported
  // twice.
  center.removeObserver(this, plat::kReachabilityChangedNotification);
  std::weak_ptr<PWKWebView> weak = self();
  center.addObserver(this, plat::kReachabilityChangedNotification, [weak](const plat::Notification& n) {
    if (auto c = weak.lock()) c->networkChanged(n);
  });
}

// Ends only the observation; the stored message and the last network type stay as they are.
void PWKWebView::stopNetworkMonitoring() {
  plat::NotificationCenter::defaultCenter().removeObserver(this, plat::kReachabilityChangedNotification);
}

// Reports a change only when its text differs from the last one, which is kept on the root
// container: after "WIFI", another status 1 is dropped. The new type is stored before the page is
// called.
void PWKWebView::networkChanged(const plat::Notification& notification) {
  const std::string type = networkTypeText(notification.object.asInteger());
  const std::optional<std::string> last = root().networkType();
  if (last && *last == type) return;
  root().setNetworkType(type);
  const plat::Value& callback = bridge_.msgData["callbackMethod"];
  JSSDKManager::callBackWebView(myWebView(), callback.isString() ? callback.asString() : std::string(), type);
}

// A single reading that leaves the stored type alone, so it does not affect which later changes
// are reported.
void PWKWebView::getNetWorkStateCallBack(const std::string& callback) {
  JSSDKManager::callBackWebView(myWebView(), callback, NetWorkState::getNetWorkState());
}

void PWKWebView::getAppVersion(const std::string& callback) {
  JSSDKManager::callBackWebView(myWebView(), callback, plat::Bundle::main().shortVersion());
}

void PWKWebView::getVolume(const std::string& callback) {
  JSSDKManager::callBackWebView(myWebView(), callback, printed("%f", plat::SystemVolume::shared().outputVolume()));
}

void PWKWebView::setSysVolumWith(double volume) { plat::SystemVolume::shared().setOutputVolume(volume); }

void PWKWebView::getClipboardTxt(const std::string& callback) {
  // The web view that asked is captured, not the container, so the answer goes to that page even
  // if another one is on top by then.
  std::weak_ptr<plat::WebView> web = myWebView();
  plat::Clipboard::general().readText([web, callback](std::optional<std::string> text) {
    if (auto w = web.lock()) JSSDKManager::callBackWebView(w, callback, text.value_or(""));
  });
}

void PWKWebView::currentWifiSSID(const std::string& callback) {
  std::weak_ptr<plat::WebView> web = myWebView();
  // The bus calls may take a moment: off the main queue, answered on it.
  plat::dispatchBackground([web, callback] {
    // A name that cannot be read is answered as an empty text, so the page still gets its
    // callback.
    std::string ssid = plat::currentWifiSSID().value_or("");
    plat::dispatchMain([web, callback, ssid] {
      // Locked only here, since the web view may have gone while the lookup ran.
      if (auto w = web.lock()) JSSDKManager::callBackWebView(w, callback, ssid);
    });
  });
}

void PWKWebView::justSupportBiometricsType(const std::string& callback) {
  std::unique_ptr<plat::BiometricContext> context = plat::BiometricContext::make();
  // "0" stays the answer when the policy cannot be evaluated; otherwise the page gets the number
  // of the biometry type.
  std::string type = "0";
  if (context->canEvaluatePolicy(nullptr)) type = std::to_string(static_cast<int>(context->biometryType()));
  JSSDKManager::callBackWebView(myWebView(), callback, type);
}

void PWKWebView::touchID(const std::string& callback) {
  // Shared, so that the reply closure can hold the context; as a local alone it would be destroyed
  // when this method returns, possibly before the user has responded.
  std::shared_ptr<plat::BiometricContext> context = plat::BiometricContext::make();
  std::string why;
  if (!context->canEvaluatePolicy(&why)) {
    // Without biometrics the page gets no answer: "0" would say a check failed.
    plat::log("TouchID设备不可用");
    return;
  }
  const std::string reason = context->biometryType() == plat::BiometryType::FaceID ? "验证Face ID" : "按指纹";
  std::weak_ptr<plat::WebView> web = myWebView();
  context->evaluatePolicy(reason, [web, callback, context](bool success) {
    // The reply may come on any thread; the result path moves to the main queue.
    if (auto w = web.lock()) JSSDKManager::callBackWebView(w, callback, success ? "1" : "0");
  });
}

// Switches the observer on or off. The old one is removed in both cases, so opening twice leaves a
// single observer and the newer callback name, and closing when nothing is open does no harm.
void PWKWebView::monitorScreenshot(bool open, const std::string& callback) {
  auto& center = plat::NotificationCenter::defaultCenter();
  center.removeObserver(this, plat::kUserDidTakeScreenshotNotification);
  if (!open) return;
  bridge_.screenshotCB = callback;
  std::weak_ptr<PWKWebView> weak = self();
  center.addObserver(this, plat::kUserDidTakeScreenshotNotification, [weak](const plat::Notification& n) {
    if (auto c = weak.lock()) c->userDidTakeScreenshot(n);
  });
}

void PWKWebView::userDidTakeScreenshot(const plat::Notification&) {
  // The empty text is only a signal. The callback name is read at the time of the screenshot, so
  // the latest one given applies.
  JSSDKManager::callBackWebView(myWebView(), bridge_.screenshotCB, std::string());
}
