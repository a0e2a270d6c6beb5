#include <mutex>

#include "platform/sdk/SdkClients.h"

namespace plat::sdk {

void SimulatedChatClient::start(const std::string& appKey, StartCompletion completion) {
  recorder.record({"start", appKey});
  if (!completion) return;
  if (appKey.empty())
    completion(false, "", "app key missing");
  else
    completion(true, "client-" + std::to_string(recorder.calls().size()), "");
}

void SimulatedAdNetworkClient::registerApp(const std::string& appId, Completion completion) {
  recorder.record({"registerApp", appId});
  if (completion) completion(!appId.empty(), appId.empty() ? "app id missing" : "");
}

void SimulatedPushClient::registerForRemoteNotifications(unsigned types) {
  recorder.record({"registerForRemoteNotifications", std::to_string(types)});
}

void SimulatedPushClient::setup(const Value& launchOptions, const std::string& appKey, const std::string& channel,
                                bool production, const std::string& advertisingId) {
  recorder.record({"setup", launchOptions.toJson(), appKey, channel, production ? "1" : "0", advertisingId});
}

void SimulatedCloudSpeechClient::speak(const std::string& text) {
  if (config_.secretId.empty() || config_.secretKey.empty() || config_.appId == 0) {
    if (onError_) onError_("credentials missing");
    return;
  }
  std::lock_guard lock(m_);
  spoken_.push_back(text);
}

std::vector<std::string> SimulatedCloudSpeechClient::spoken() const {
  std::lock_guard lock(m_);
  return spoken_;
}

void SimulatedFaceTokenClient::requestAccessToken(const std::string& apiKey, const std::string& secretKey) {
  recorder.record({"requestAccessToken", apiKey, secretKey});
  if (apiKey.empty() || secretKey.empty()) return;  // the endpoint answers an error; only logged
  std::lock_guard lock(m_);
  token_ = "token-" + std::to_string(recorder.calls().size());
}

std::string SimulatedFaceTokenClient::accessToken() const {
  std::lock_guard lock(m_);
  return token_;
}

SdkClients SdkClients::simulated() {
  SdkClients c;
  c.chat = std::make_shared<SimulatedChatClient>();
  c.firstAdNetwork = std::make_shared<SimulatedAdNetworkClient>();
  c.secondAdNetwork = std::make_shared<SimulatedAdNetworkClient>();
  c.push = std::make_shared<SimulatedPushClient>();
  c.makeSpeechClient = [](const CloudSpeechConfig& cfg) { return std::make_shared<SimulatedCloudSpeechClient>(cfg); };
  c.firstAnalytics = std::make_shared<SimulatedAnalyticsClient>();
  c.secondAnalytics = std::make_shared<SimulatedAnalyticsClient>();
  c.wechat = std::make_shared<SimulatedWeChatClient>();
  c.weibo = std::make_shared<SimulatedWeiboClient>();
  c.faceToken = std::make_shared<SimulatedFaceTokenClient>();
  return c;
}

namespace {
SdkClients& storage() {
  static SdkClients set = SdkClients::simulated();
  return set;
}
}  // namespace

SdkClients& clients() { return storage(); }
void installClients(SdkClients set) { storage() = std::move(set); }

}  // namespace plat::sdk
