// The outside clients of this run. Each slot starts as a simulated client (these
// services have no Linux counterpart), but for speech, which the local engine
// speaks; a backend or a test may install others
// before start-up. Absent keys never crash a client: they fail as the real one does.
#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/AdNetworkClient.h"
#include "platform/sdk/AnalyticsClient.h"
#include "platform/sdk/AppleIdClient.h"
#include "platform/sdk/CarrierLoginClient.h"
#include "platform/sdk/ChatClient.h"
#include "platform/sdk/CloudSpeechClient.h"
#include "platform/sdk/FaceTokenClient.h"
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
  std::shared_ptr<FaceTokenClient> faceToken;
  std::shared_ptr<AppleIdClient> appleId;
  std::shared_ptr<CarrierLoginClient> carrierLogin;
  std::shared_ptr<StoreClient> store;

  // A full set of fresh clients (simulated but for speech).
  static SdkClients simulated();
};

// The clients of this run (simulated until something else is installed).
SdkClients& clients();
void installClients(SdkClients set);

}  // namespace plat::sdk
