// The rows that reach the app shell and the device: identity, first launch,
// push tags, alias and registration id, notifications, brightness, keeping the
// screen on, background audio, sounds and vibration.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "base/KeyChainStore.h"
#include "base/UUID.h"
#include "platform/device/Device.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Screen.h"
#include "shell/Appenter.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

namespace {

using BA = BridgeActions;

// The main screen: the application delegate's device while the app runs, which
// its brightness fade also acts on.
double mainScreenBrightness() {
  if (Appenter* app = Appenter::shared()) return app->platform().screenBrightness();
  return plat::Screen::main().brightness();
}
void setMainScreenBrightness(double value) {
  plat::Screen::main().setBrightness(value);
  if (Appenter* app = Appenter::shared()) app->platform().setScreenBrightness(value);
}

std::set<std::string> splitTags(const std::string& text) {
  std::set<std::string> tags;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    tags.insert(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return tags;
    start = comma + 1;
  }
}

std::shared_ptr<PWKWebView> strong(PWKWebView& c) { return std::static_pointer_cast<PWKWebView>(c.shared_from_this()); }

// A push completion answers the page with the result code, if the container is still there.
plat::sdk::PushClient::TagsCompletion answerTagsCode(PWKWebView& c, const BridgeRequest& r) {
  return [weak = std::weak_ptr<PWKWebView>(strong(c)), callback = r.callbackMethod()](
             long code, const std::set<std::string>&, long) {
    if (auto container = weak.lock()) BA::answer(*container, callback, std::to_string(code));
  };
}

}  // namespace

void BridgeActions::registerShellRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("getDeviceIdentifier", [c](const BridgeRequest& r) { answer(*c, r, UUID::getUUID()); });
  d.registerAction("CheckFirstInstall", [c](const BridgeRequest& r) { answer(*c, r, KeyChainStore::getFirstLoad()); });
  // Without a tag there is nothing to add or set: no "(null)" tag, and the
  // device's tags are not wiped.
  d.registerAction("registerPushTag", [c](const BridgeRequest& r) {
    const std::optional<std::string> tag = text(r.message, "tag");
    if (!tag) return;
    plat::sdk::clients().push->addTags(splitTags(*tag), answerTagsCode(*c, r), 0);
  });
  d.registerAction("deletePushTags", [c](const BridgeRequest& r) {
    const std::optional<std::string> tag = text(r.message, "tag");
    if (!tag) return;
    plat::sdk::clients().push->setTags(splitTags(*tag), answerTagsCode(*c, r), 0);
  });
  d.registerAction("GetRegistrationID", [c](const BridgeRequest& r) {
    plat::sdk::clients().push->registrationID(
        [weak = std::weak_ptr<PWKWebView>(strong(*c)), callback = r.callbackMethod()](long, const std::string& id) {
          if (id.empty()) return;
          if (auto container = weak.lock()) answer(*container, callback, id);
        });
  });
  d.registerAction("SetJPushAlias", [c](const BridgeRequest& r) {
    const std::string alias = text(r.message, "alias").value_or("");
    if (alias.empty()) return;
    plat::sdk::clients().push->setAlias(
        alias,
        [weak = std::weak_ptr<PWKWebView>(strong(*c)), callback = r.callbackMethod()](long code, const std::string&,
                                                                                      long) {
          if (auto container = weak.lock()) answer(*container, callback, std::to_string(code));
        },
        123);
  });
  d.registerAction("pushMsg", [c](const BridgeRequest& r) {
    answer(*c, r, plat::Device::current().allowedNotificationTypes() != 0 ? "1" : "0");
  });
  d.registerAction("setBrightness", [](const BridgeRequest& r) {
    const double brightness = real(r.message, "brightness");
    for (int i = 0; i < 5; ++i) setMainScreenBrightness(brightness);
    if (Appenter* app = Appenter::shared()) {
      app->setPreserveAppB(!flag(r.message, "system"));
      app->setAppBrightness(brightness);
    }
  });
  d.registerAction("brightness", [c](const BridgeRequest& r) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", mainScreenBrightness());
    answer(*c, r, std::string(text));
  });
  d.registerAction("UnlockScreen", [](const BridgeRequest& r) {
    plat::Device::current().setIdleTimerDisabled(flag(r.message, "unlock"));
  });
  d.registerAction("AudioPlayBG", [](const BridgeRequest& r) {
    if (Appenter* app = Appenter::shared()) app->setAudioPlayBG(flag(r.message, "open"));
  });
  d.registerAction("msgRing", [](const BridgeRequest&) {
    plat::Device::current().playSystemSound(plat::Device::kMessageRingSound);
  });
  d.registerAction("Vibration",
                   [](const BridgeRequest&) { plat::Device::current().playSystemSound(plat::Device::kVibrateSound); });
}
