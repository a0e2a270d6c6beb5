// The rows of motion, steps, location, maps and contacts: the motion streams
// (no switch), the step count, the location provider that the configuration
// picks, the map hand-off and the address book.
#include <cstdio>

#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "services/AccelerometerGyro.h"
#include "services/AddressBookTool.h"
#include "services/BaiduLocation.h"
#include "services/TencentLocation.h"
#include "services/getLocationModel.h"
#include "web/BridgeActions.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

// Shared by both streams. They run on one AccelerometerGyro, so a different value for one of them
// would also be set on the object the other uses.
constexpr float kMotionInterval = 0.1f;

// The page function's sender of MotionSample texts.
AccelerometerGyro::Block motionSender(PWKWebView& container, const std::string& callback) {
  // The motion object is shared and can outlive this container, so the block holds only a weak
  // pointer. Once the container is gone, samples are dropped instead of reaching a dead page.
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(container.shared_from_this());
  return [weak, callback](float x, float y, float z) {
    auto c = weak.lock();
    if (!c) return;
    char sample[128];
    // Each axis is sent as quoted text with six decimals, so a sample of 0.5, 0 and -1 gives x
    // "0.500000", y "0.000000" and z "-1.000000". The page must convert them to numbers itself.
    std::snprintf(sample, sizeof sample, "{\"x\":\"%f\",\"y\":\"%f\",\"z\":\"%f\"}", x, y, z);
    BridgeActions::answer(*c, callback, std::string(sample));
  };
}

// Read from the configuration at each start, in the order the alert's fields expect.
LocationAlertTexts alertTexts() {
  return {GetPlist::enumText("startlocationtext"), GetPlist::enumText("startlocationmessage"),
          GetPlist::enumText("startlocationnoo"), GetPlist::enumText("startlocationyeah")};
}

// "getLocation" on a provider: keep, distance (keep off again without one), the
// result callback, start.
template <typename Provider, typename SetFinish, typename Start>
void locate(Provider& provider, const BridgeRequest& r, LocationProvider::Finish finish, SetFinish setFinish,
            Start start) {
  provider.setKeepGPS(BridgeActions::flag(r.message, "keep"));
  provider.setDistance(BridgeActions::real(r.message, "distance"));
  // Overrides the flag set two lines above, so the order matters. A message with "keep" true and
  // no "distance" ends with keep off; with "distance" 10 as well, it stays on.
  if (!r.message.contains("distance")) provider.setKeepGPS(false);
  // The texts and the result callback are in place before start, so a provider that prompts or
  // reports at once already has them.
  provider.setAlertTexts(alertTexts());
  (provider.*setFinish)(std::move(finish));
  (provider.*start)();
}

}  // namespace

// Registers the handlers only; sensors, providers and the address book are first touched when a
// request arrives.
void BridgeActions::registerMotionLocationRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("StartGyro", [c](const BridgeRequest& r) {
    AccelerometerGyro& motion = AccelerometerGyro::sharedGravity();
    motion.setTimeInterval(kMotionInterval);
    motion.startGyroUpdatesBlock(motionSender(*c, r.callbackMethod()));
  });
  d.registerAction("StartAccelerate", [c](const BridgeRequest& r) {
    AccelerometerGyro& motion = AccelerometerGyro::sharedGravity();
    motion.setTimeInterval(kMotionInterval);
    motion.startAccelerometerUpdatesBlock(motionSender(*c, r.callbackMethod()));
  });
  // Stops the gyroscope on the shared object, whichever container started it. The accelerometer
  // has its own row.
  d.registerAction("StopGyro", [](const BridgeRequest&) { AccelerometerGyro::sharedGravity().stopGyro(); });
  d.registerAction("StopAccelerate",
                   [](const BridgeRequest&) { AccelerometerGyro::sharedGravity().stopAccelerometer(); });
  d.registerAction("GetStepCount", [c](const BridgeRequest& r) { c->getStepCountWithCallback(r.callbackMethod()); });

  d.registerAction("getLocation", [c](const BridgeRequest& r) {
    std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(c->shared_from_this());
    // The providers are shared objects, so the callback holds the container weakly. An empty
    // result is swallowed: the page gets no answer for it.
    LocationProvider::Finish finish = [weak, callback = r.callbackMethod()](const std::string& text) {
      auto container = weak.lock();
      if (container && !text.empty()) answer(*container, callback, text);
    };
    // The dispatch row names the configuration key, and its value picks the provider: "0" Tencent,
    // "1" Baidu, "2" getLocationModel. With any other value nothing starts and the page isn't
    // answered.
    const std::string service = GetPlist::enumText(r.row.configText);
    if (service == "0")
      locate(TencentLocation::location(), r, finish, &TencentLocation::setTencentLocationFinishi,
             &TencentLocation::startTencentWorking);
    else if (service == "1")
      locate(BaiduLocation::baiduLocation(), r, finish, &BaiduLocation::setBaiduLocationFinishi,
             &BaiduLocation::startBaiduLocation);
    else if (service == "2")
      locate(getLocationModel::location(), r, finish, &getLocationModel::setGetLocationFinishi,
             &getLocationModel::startWorking);
  });
  d.registerAction("stopLocation", [](const BridgeRequest& r) {
    // Reads the key again, so the provider stopped is the one configured now. The values must stay
    // matched with those in "getLocation", or a started provider would not be stopped.
    const std::string service = GetPlist::enumText(r.row.configText);
    if (service == "0")
      TencentLocation::location().stopTentcentWorking();
    else if (service == "1")
      BaiduLocation::baiduLocation().stopBaiduLocation();
    else if (service == "2")
      getLocationModel::location().stopWorking();
  });

  // The map rows copy this helper into their handlers, since it is gone once registration returns.
  // It turns a missing key into empty text.
  const auto value = [](const BridgeRequest& r, const char* key) { return text(r.message, key).value_or(""); };
  d.registerAction("checkMap", [c, value](const BridgeRequest& r) {
    c->cheackMapInstalled(value(r, "mapType"), r.callbackMethod());
  });
  d.registerAction("openMap",
                   [c, value](const BridgeRequest& r) { c->openMap(value(r, "mapType"), r.callbackMethod()); });
  d.registerAction("navMap", [c, value](const BridgeRequest& r) {
    // Start latitude and longitude come first, then those of the end, then the two names. All are
    // strings, so swapped arguments would still compile.
    c->navgationMap(value(r, "mapType"), value(r, "startlat"), value(r, "startlon"), value(r, "endlat"),
                    value(r, "endlon"), value(r, "startName"), value(r, "endName"), r.callbackMethod());
  });

  d.registerAction("getContact", [c](const BridgeRequest& r) { c->getContactCallBack(r.callbackMethod()); });
  d.registerAction("getAllContact", [c](const BridgeRequest& r) { c->getAllContact(r.callbackMethod()); });
  d.registerAction("addContact", [c](const BridgeRequest& r) {
    // Answering "0" here and returning keeps the page from waiting. With a contact, the callback
    // name goes to addContact instead.
    std::optional<APeople> people = APeople::fromValue(r.message["contact"]);
    if (!people) {
      // No contact object, or one with nothing to save: saved is "0", nothing written.
      plat::log("addContact: the message holds no contact to save");
      JSSDKManager::callBackWebView(c->myWebView(), r.callbackMethod(), "0");
      return;
    }
    c->addContact(*people, r.callbackMethod());
  });
}
