// Today's step count for the page: the container's step counter is asked for
// the steps since the local midnight; its answer comes back on another thread
// and is sent from the main queue.
#include <ctime>

#include "platform/device/Pedometer.h"
#include "platform/foundation/EventLoop.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

const std::shared_ptr<plat::Pedometer>& PWKWebView::pe() {
  if (!pe_) pe_ = plat::Pedometer::make();
  return pe_;
}

// Midnight as the calendar has it: the library works out the offset of that
// moment, so a day whose clock changes still starts at 00:00.
std::int64_t PWKWebView::returnToDay0Clock(std::int64_t now) {
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&t, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

std::int64_t PWKWebView::returnToDay0Clock() { return returnToDay0Clock(std::time(nullptr)); }

void PWKWebView::getStepCountWithCallback(const std::string& callback) {
  const std::time_t now = std::time(nullptr);
  std::weak_ptr<PWKWebView> weak = self();
  pe()->queryPedometerData(
      static_cast<std::time_t>(returnToDay0Clock(now)), now, [weak, callback](std::optional<std::int64_t> steps) {
        plat::dispatchMain([weak, callback, steps] {
          auto c = weak.lock();
          if (!c) return;
          JSSDKManager::callBackWebView(c->myWebView(), callback,
                                        steps ? std::optional<std::string>(std::to_string(*steps)) : std::nullopt);
        });
      });
}
