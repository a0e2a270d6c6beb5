// The outside clients of this run. A desktop has none of the phone's outside apps
// and services, so each slot starts as the absent client of AbsentClients.h,
// unless the build setting `simulated_platform_apps` names its simulated
// stand-in (a test double); speech is the local engine, push and analytics are
// simulated (nothing reaches a desktop app). A backend or a test may install
// others before start-up. Absent keys never crash a client: they fail as the
// real one does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/AdNetworkClient.h"
#include "platform/sdk/AnalyticsClient.h"
#include "platform/sdk/AppleIdClient.h"
#include "platform/sdk/CarrierLoginClient.h"
#include "platform/sdk/ChatClient.h"
#include "platform/sdk/CloudSpeechClient.h"
#include "platform/sdk/PushClient.h"
#include "platform/sdk/SocialClients.h"
#include "platform/sdk/StoreClient.h"

namespace plat::sdk {

struct SdkClients {
  std::shared_ptr<ChatClient> chat;
  std::shared_ptr<AdNetworkClient> firstAdNetwork;   // express, full-screen and rewarded video ads
  std::shared_ptr<AdNetworkClient> secondAdNetwork;  // interstitial and rewarded video ads
  std::shared_ptr<PushClient> push;
  // Makes a text-to-speech client with its credentials.
  std::function<std::shared_ptr<CloudSpeechClient>(const CloudSpeechConfig&)> makeSpeechClient;
  std::shared_ptr<AnalyticsClient> firstAnalytics;
  std::shared_ptr<AnalyticsClient> secondAnalytics;
  std::shared_ptr<WeChatClient> wechat;
  std::shared_ptr<WeiboClient> weibo;
  std::shared_ptr<QQClient> qq;
  std::shared_ptr<AppleIdClient> appleId;
  std::shared_ptr<CarrierLoginClient> carrierLogin;
  std::shared_ptr<StoreClient> store;

  // A full set of fresh clients (simulated but for speech).
  static SdkClients simulated();
  // The set of this build: absent clients but for the simulated apps that the
  // build setting `simulated_platform_apps` names.
  static SdkClients forBuild();
};

// The names `simulated_platform_apps` takes, comma-separated: "wechat", "qq",
// "weibo", "apple", "carrier", "store", "ads" (both networks) and "chat".
// The error for a list that holds another name, none when the list is good
// (blanks around names and empty entries are allowed).
std::optional<std::string> simulatedAppsError(std::string_view list);
// Whether the build setting names `app`.
bool isSimulated(std::string_view app);

// The clients of this run (those of forBuild until something else is installed).
SdkClients& clients();
void installClients(SdkClients set);

}  // namespace plat::sdk
