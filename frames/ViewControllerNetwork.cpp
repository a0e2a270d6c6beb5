// Network watching of the page: its watcher's changes once the launch allowed
// them (function code "999"), the alerts, and the reload of a page whose first
// load failed while the network was away.
#include "base/GetPlist.h"
#include "base/NetWorkState.h"
#include "frames/ViewController.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/WifiInfo.h"
#include "platform/ui/AlertController.h"

namespace {

// The page's tab position matches its `currentIndex` read as an integer (an
// empty or unreadable text reads as 0).
bool atCurrentIndex(const ViewController& page) {
  std::size_t index = 0;
  try {
    index = page.currentIndex.empty() ? 0 : static_cast<std::size_t>(std::stoul(page.currentIndex));
  } catch (...) {
    index = 0;
  }
  return page.tabPosition() == index;
}

}  // namespace

void ViewController::startNetworkWatching() {
  std::weak_ptr<ViewController> weak = weakSelf();
  plat::NotificationCenter::defaultCenter().addObserver(this, plat::kReachabilityChangedNotification,
                                                        [weak](const plat::Notification& n) {
                                                          if (auto vc = weak.lock()) vc->reachabilityChanged(n);
                                                        });
  network();
}

void ViewController::reachabilityChanged(const plat::Notification& notification) {
  // Only this page's own watcher speaks to it: one change, one answer per page.
  if (!isObserver || !hostReach || notification.userInfo["watcher"].asInteger() != hostReach->identifier()) return;
  const auto status = static_cast<plat::NetworkStatus>(notification.object.asInteger());
  if (status != plat::NetworkStatus::NotReachable) {
    if (!isReachable_ && firstLoadState == 1) reloadSelf();
    isReachable_ = true;
    return;
  }
  isReachable_ = false;
  // A page that is not on screen presents nothing.
  if (!isViewLoaded() || !view()->window() || presentedViewController()) return;
  auto alert = plat::AlertController::make("网络连接异常", "无法连接到网络，是否前去设置？");
  alert->addAction({"取消", plat::AlertActionStyle::Cancel, {}});
  alert->addAction(
      {"设置", plat::AlertActionStyle::Default, [](const plat::AlertAction&) { plat::openNetworkSettings(); }});
  presentViewController(alert, true);
}

void ViewController::reloadSelf() {
  if (!atCurrentIndex(*this)) return;
  if (isLocalHTML) {
    loadLocalStartPage();
    return;
  }
  myWebView_->setCurrentUrlStr(beginUrl_);
  myWebView_->myWebView()->load(plat::URLRequest(beginUrl_));
}

void ViewController::network() {
  std::weak_ptr<ViewController> weak = weakSelf();
  startValidateNetworkAuthorization([weak](plat::CellularDataRestrictedState state) {
    if (state != plat::CellularDataRestrictedState::Restricted) {
      plat::log(state == plat::CellularDataRestrictedState::Unknown ? "cellular data: not yet decided"
                                                                    : "cellular data: allowed");
      return;
    }
    // Not on the main thread: the Wi-Fi question may block.
    std::optional<plat::Value> wifi = fetchWifiSSIDInfo();
    const bool joined = wifi && !(*wifi)["SSID"].asString().empty();
    if (joined || !GetPlist::isOn("isNetorNot")) return;
    plat::dispatchMain([weak] {
      auto vc = weak.lock();
      if (!vc || !atCurrentIndex(*vc) || !vc->isViewLoaded() || !vc->view()->window()) return;
      auto alert = plat::AlertController::make("提示", "您已关闭无线局域网");
      alert->addAction({"取消", plat::AlertActionStyle::Cancel, {}});
      alert->addAction(
          {"去设置", plat::AlertActionStyle::Default, [](const plat::AlertAction&) { plat::openNetworkSettings(); }});
      vc->presentViewController(alert, true);
    });
  });
}

void ViewController::startValidateNetworkAuthorization(
    std::function<void(plat::CellularDataRestrictedState)> callback) {
  cellularData_ = std::make_shared<plat::CellularData>();
  cellularData_->setCellularDataRestrictionDidUpdateNotifier(std::move(callback));
}

std::optional<plat::Value> ViewController::fetchWifiSSIDInfo() {
  std::optional<std::string> ssid = plat::currentWifiSSID();
  if (!ssid || ssid->empty()) return std::nullopt;
  plat::Value info = plat::Value::dictionary();
  info["SSID"] = *ssid;
  return info;
}

std::string ViewController::fetchMobileInfo() { return NetWorkState::getWWANType(); }
