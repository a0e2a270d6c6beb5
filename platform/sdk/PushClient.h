// The push-notification client: registration for remote notifications, start
// with the app key, and the server-side badge.
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

class PushClient {
 public:
  // Bits of the notification types: alert 4, badge 1, sound 2 (7 = all three).
  virtual ~PushClient() = default;
  virtual void registerForRemoteNotifications(unsigned types) = 0;
  virtual void setup(const Value& launchOptions, const std::string& appKey, const std::string& channel,
                     bool production, const std::string& advertisingId) = 0;
  virtual void resetBadge() = 0;
};

class SimulatedPushClient : public PushClient {
 public:
  void registerForRemoteNotifications(unsigned types) override;
  void setup(const Value& launchOptions, const std::string& appKey, const std::string& channel, bool production,
             const std::string& advertisingId) override;
  void resetBadge() override { recorder.record({"resetBadge"}); }
  CallRecorder recorder;
};

}  // namespace plat::sdk
