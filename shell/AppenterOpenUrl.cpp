// The addresses the system hands the app and the pushes it receives: the order in
// which open-URL calls are offered to the outside clients, the payment returns
// and the shell's own two schemes; universal links; the device token; the push
// callbacks with their foreground and background rule.
#include <string_view>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/ReadUrlScheme.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/sdk/SdkClients.h"
#include "platform/web/WebTypes.h"
#include "services/AboutRm.h"
#include "shell/Appenter.h"

namespace {

// The part of the open-URL chain that the outside clients take, in its order.
bool offerToOutsideClients(const std::string& url) {
  // A client that is not set is passed over, and the first one to claim the address ends the
  // chain. The address is also claimed when QQ only says it can handle it, even though its handler
  // has just returned false, so no later client sees it.
  plat::sdk::SdkClients& sdk = plat::sdk::clients();
  if (sdk.qq && sdk.qq->handleOpenURL(url)) return true;
  if (sdk.qq && sdk.qq->canHandleOpenURL(url)) return true;
  if (sdk.weibo && sdk.weibo->handleOpenURL(url)) return true;
  if (sdk.wechat && sdk.wechat->handleOpenURL(url, plat::sdk::WeChatReceiver::App)) return true;
  // Reached only when the App receiver declined the same address, so a payment return must not be
  // claimed there first.
  if (sdk.wechat && sdk.wechat->handleOpenURL(url, plat::sdk::WeChatReceiver::Payment)) return true;
  if (sdk.qq && sdk.qq->handleShareOpenURL(url)) return true;
  return false;
}

// The result is a reference, so use it only while the payload is alive.
const plat::Value& alertField(const plat::Value& payload, const char* key) { return payload["aps"]["alert"][key]; }

bool speaksPushes() { return GetPlist::isOn("isTTSvoice") && GetPlist::isOn("isPushToAudio"); }

}  // namespace

// The first handler to return true stops the chain. Here apCallbackURL comes before the shell's
// own scheme, while openURL asks them the other way round, so an address that both would claim
// ends differently in the two callbacks.
bool Appenter::handleOpenURL(const std::string& url) {
  if (offerToOutsideClients(url)) return true;
  if (AboutRm::apCallbackURL(url)) return true;
  if (zrqOpenUrl(url)) return true;
  if (MYheCallbackULR(url)) return true;
  return AboutRm::UPPayCallbackURL(url);
}

bool Appenter::openURL(const std::string& url, const std::string& sourceApplication) {
  plat::logf("Appenter: address from %s", sourceApplication.empty() ? "another app" : sourceApplication.c_str());
  if (offerToOutsideClients(url)) return true;
  if (zrqOpenUrl(url)) return true;
  if (AboutRm::apCallbackURL(url)) return true;
  if (MYheCallbackULR(url)) return true;
  return AboutRm::UPPayCallbackURL(url);
}

bool Appenter::zrqOpenUrl(const std::string& text) {
  const std::optional<std::string> scheme = ReadUrlScheme::getZRQUrlScheme();
  if (!scheme || scheme->empty()) return false;
  const std::string prefix = *scheme + "://url=";
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  // The rest as it is: no percent-decoding.
  const std::string address = text.substr(prefix.size());
  if (address.empty()) return true;
  if (!plat::isWebAddress(address)) {
    plat::log("Appenter: an address from another app that is no web address is not opened");
    return true;
  }
  if (AppenterFrames* f = frames()) f->presentSecondaryPage(address, std::nullopt);
  return true;
}

// Its marker is the bare scheme, which is shorter than the prefix zrqOpenUrl looks for. If both
// schemes were the same, this would also match the "url=" form, so it has to stay after zrqOpenUrl
// in both chains.
bool Appenter::MYheCallbackULR(const std::string& url) {
  const std::optional<std::string> scheme = ReadUrlScheme::getmyUrlScheme();
  if (!scheme || scheme->empty()) return false;
  const std::string marker = *scheme + "://";
  if (url.compare(0, marker.size(), marker) != 0) return false;
  std::shared_ptr<plat::WebView> web = webview();
  // The paying web view is held weakly and may be gone. The return is still claimed, but nothing
  // is loaded.
  if (!web) return true;
  std::string address = url;
  for (std::size_t at; (at = address.find(marker)) != std::string::npos;) address.erase(at, marker.size());
  if (plat::isWebAddress(address))
    web->load(plat::URLRequest(address));
  else
    plat::log("Appenter: a payment return without a web address is not loaded");
  return true;
}

bool Appenter::continueUserActivity(const std::string& activityType, const std::optional<std::string>& webpageUrl) {
  // Other activity types are reported as handled without asking a client.
  if (activityType != "NSUserActivityTypeBrowsingWeb") return true;
  plat::sdk::SdkClients& sdk = plat::sdk::clients();
  // Once QQ says it can handle the link, its answer is final and WeChat is not asked. Without a
  // page address WeChat is offered an empty text.
  if (webpageUrl && sdk.qq && sdk.qq->canHandleUniversalLink(*webpageUrl))
    return sdk.qq->handleUniversalLink(*webpageUrl);
  return sdk.wechat && sdk.wechat->handleOpenUniversalLink(webpageUrl.value_or(""));
}

void Appenter::didRegisterForRemoteNotificationsWithDeviceToken(const plat::Bytes& token) {
  plat::sdk::SdkClients& sdk = plat::sdk::clients();
  if (sdk.push) sdk.push->registerDeviceToken(token);
  // The chat client gets the raw token bytes in a string, not a hex text, so the string may
  // contain zero bytes.
  if (sdk.chat) sdk.chat->registerDeviceToken(std::string(token.begin(), token.end()));
}

void Appenter::didReceiveRemoteNotification(const plat::Value& payload) {
  if (auto& push = plat::sdk::clients().push) push->handleRemoteNotification(payload);
  willPresentNotification(payload);
}

void Appenter::didReceiveRemoteNotification(const plat::Value& payload, const std::function<void()>& fetchCompletion) {
  didReceiveRemoteNotification(payload);
  if (fetchCompletion) fetchCompletion();
}

// Any state but Active goes straight to coustormAlertViewWithUserInfo, which opens the page
// without asking. In front, the body is spoken if speech is on, and a push of type "2" then asks
// through an alert before its page opens.
void Appenter::willPresentNotification(const plat::Value& payload) {
  plat::logf("Appenter: a push arrived while the app is %s",
             state_ == ApplicationState::Active ? "in front" : "behind");
  if (state_ != ApplicationState::Active) {
    coustormAlertViewWithUserInfo(payload);
    return;
  }
  const plat::Value& body = alertField(payload, "body");
  if (speaksPushes() && body.isString()) StartIflyMSCwithLanguage(body.asString());
  if (ConfigValue::enumText(payload["type"]) != "2") return;
  auto alert =
      plat::AlertController::make(ConfigValue::enumText(alertField(payload, "title")), ConfigValue::enumText(body));
  alert->addAction({"取消", plat::AlertActionStyle::Cancel, {}});
  // The button is pressed after this call has returned, so the action keeps its own copy of the
  // payload. It also captures this, so the delegate must outlive the alert.
  plat::Value copy = payload;
  alert->addAction({"查看", plat::AlertActionStyle::Default,
                    [this, copy](const plat::AlertAction&) { coustormAlertViewWithUserInfo(copy); }});
  if (AppenterFrames* f = frames()) f->presentAlert(alert);
}

// A push the user acted on follows the same state rule, so while the app is Active it still shows
// the alert. The completion runs last, whatever was shown.
void Appenter::didReceiveNotificationResponse(const plat::Value& payload, const std::function<void()>& completion) {
  willPresentNotification(payload);
  if (completion) completion();
}

// Speech comes before the type check, so a text body is read out for other types too; only type
// "2" goes on to open a page.
void Appenter::coustormAlertViewWithUserInfo(const plat::Value& payload) {
  const plat::Value& body = alertField(payload, "body");
  if (speaksPushes() && body.isString()) StartIflyMSCwithLanguage(body.asString());
  if (ConfigValue::enumText(payload["type"]) != "2") return;
  // A page push without a page address, or with one that is no web address,
  // opens nothing rather than an empty page.
  const std::string url = ConfigValue::enumText(payload["url"]);
  if (!plat::isWebAddress(url)) {
    plat::log("Appenter: a page push without a web address opens nothing");
    return;
  }
  // A missing title is passed on as no title, which the frames can tell apart from an empty one.
  const plat::Value& title = alertField(payload, "title");
  if (AppenterFrames* f = frames())
    f->presentSecondaryPage(url, title.isNull() ? std::nullopt : std::optional(ConfigValue::enumText(title)));
}

void Appenter::StartIflyMSCwithLanguage(const std::string& text) {
  if (!qcloudTTSObj2_) return;
  // This refers to the client's own configuration, so the values must be set before speak.
  // config2_ then takes a copy of them.
  plat::sdk::CloudSpeechConfig& cfg = qcloudTTSObj2_->config();
  cfg.projectId = GetPlist::integerValue("tx_tts_project_id");
  cfg.volume = 1;
  cfg.speed = 0;
  cfg.voiceType = 0;
  cfg.language = 1;
  config2_ = cfg;
  qcloudTTSObj2_->setErrorHandler([](const std::string& error) { plat::logf("输出错误信息%s", error.c_str()); });
  qcloudTTSObj2_->speak(text);
}
